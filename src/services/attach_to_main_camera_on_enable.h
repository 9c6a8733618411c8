#pragma once
// Gives a camera-bound interface a camera whenever it has none: the scene's main camera, when the
// component starts, each time it is enabled, and a moment after every scene load (the new scene's
// camera has woken by then). An interface that outlives its scene so never stays without one.
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"

namespace hexfill {

class AttachToMainCameraOnEnable : public engine::Component {
  public:
    // How long after a scene load the camera is looked for, in seconds of game time.
    static constexpr float AFTER_SCENE_LOAD = 0.2f;

    // The interface's drawing surface whose camera is filled in.
    engine::Handle<engine::Canvas> canvas;

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void AttachIfMissing();

    int sceneLoadedListener_ = 0;
};

}  // namespace hexfill
