#pragma once
// Fits a screen-space interface to the phone's shape. A screen narrower than 0.56 of its height
// (the tall phones) scales the interface with its width, so nothing is cut off at the sides; a wider
// one scales with its height. On a tall iPhone the chosen panel is also kept out of the notch and
// the home indicator: its top and bottom are inset by the safe area the system reports. Elsewhere
// the panel fills its parent. Other canvases drawn through the same camera take the same match,
// since they share the camera's scale. The fit is made once, when the component starts; a change of
// orientation or size later is not followed.
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/object.h"

namespace hexfill {

class CanvasIphoneXSupport : public engine::Component {
  public:
    // Below this width-to-height ratio a screen counts as tall; exactly 0.56 does not.
    static constexpr float TALL_RATIO = 0.56f;

    // The interface's scaler; its width-or-height match is set at start. May be empty.
    engine::Handle<engine::CanvasScaler> canvasScaler;
    // The panel fitted to the safe area. May be empty.
    engine::Handle<engine::Object> panelSafeArea;

    // The screen's width over its height, in pixels; 1 for a screen of no height.
    static float AspectRatio();
    // Lays the panel out again for the screen as it is now.
    void UpdateSafeArea();

  protected:
    void Start() override;

  private:
    engine::Routine Fit();
};

}  // namespace hexfill
