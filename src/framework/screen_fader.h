#pragma once
// The full-screen fade that covers a scene change: fade out, load the next scene behind the cover,
// fade in once it is there. The fader lives with the application-wide objects and survives the load
// it covers; a later copy destroys its object.
//
// The look is scene data: an animator with the triggers "fade_out" and "fade_in" whose covered state
// is "ScreenFader_Out", and a full-screen image. The image is enabled from the start of a fade-out
// until a fade-in has played, so the pointer cannot reach the scene while it is covered.
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/animator.h"
#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/singleton.h"

namespace hexfill {

class ScreenFader : public engine::Singleton<ScreenFader> {
  public:
    static constexpr float DURATION = 0.37f;  // seconds of game time for each half of a fade
    static constexpr const char* FADE_OUT = "fade_out";
    static constexpr const char* FADE_IN = "fade_in";
    static constexpr const char* FADED_OUT_STATE = "ScreenFader_Out";

    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Image> image;

    // Covers the screen; onComplete (when set) runs DURATION later.
    void FadeOut(engine::Callback<> onComplete = nullptr);
    // Uncovers it; DURATION later the image goes off, then onComplete (when set) runs.
    void FadeIn(engine::Callback<> onComplete = nullptr);
    // Fades out, then loads the scene with this build index behind the cover.
    void GotoScene(int sceneIndex);

  protected:
    void OnClaimed() override;
    void OnDestroy() override;

  private:
    void OnSceneLoaded();

    int sceneLoadedListener_ = -1;
};

}  // namespace hexfill
