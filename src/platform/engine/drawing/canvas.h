#pragma once
// Canvases: the roots of the interface. A canvas fills the screen in reference pixels (1080 x 1920
// by default, portrait) and maps them to screen pixels by its scaler's width-or-height match.
// A screen-space canvas draws straight to the screen; a camera-bound canvas stands in front of its
// camera, one reference pixel being a hundredth of a world unit.
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/values/math.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class CanvasScaler : public Component {
  public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 matches the width, 1 the height, between blends them

    // The scale of reference pixels to screen pixels, blended in log space like a designer expects.
    static float ScaleFactor(Vec2i screen, Vec2 reference, float match);
    float scaleFactor(Vec2i screen) const {
        return ScaleFactor(screen, referenceResolution, matchWidthOrHeight);
    }
};

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortOrder = 0;

    Camera* worldCamera() const { return camera_.get(); }
    void SetWorldCamera(Camera* camera);

    float scaleFactor() const { return scaleFactor_; }
    // Sizes and places the canvas for the current screen; the engine calls it before input and
    // drawing, so rectangles always fit the screen of the frame.
    void UpdateLayout();

    // World point to screen pixels (origin lower left) and back, for this canvas's projection.
    Vec2 WorldToScreen(Vec3 world) const;
    Vec3 ScreenToWorld(Vec2 screen) const;

    ~Canvas() override;

  protected:
    void Awake() override;

  private:
    Handle<Camera> camera_;
    float scaleFactor_ = 1;
};

}  // namespace engine
