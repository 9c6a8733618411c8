#include "framework/screen_fader.h"

#include <utility>

#include "framework/c_utils.h"
#include "framework/timer.h"
#include "platform/engine/objects/scene.h"

namespace hexfill {

void ScreenFader::OnClaimed() {
    // Only the live fader answers scene loads; a copy on its way out never subscribes.
    sceneLoadedListener_ =
        engine::SceneManager::AddSceneLoaded([fader = handleAs<ScreenFader>()](const engine::Scene&) {
            if (ScreenFader* f = fader.get()) f->OnSceneLoaded();
        });
}

void ScreenFader::OnDestroy() {
    if (sceneLoadedListener_ >= 0) engine::SceneManager::RemoveSceneLoaded(sceneLoadedListener_);
    sceneLoadedListener_ = -1;
}

void ScreenFader::FadeOut(engine::Callback<> onComplete) {
    if (engine::Animator* a = animator.get()) a->SetTrigger(FADE_OUT);
    if (engine::Image* i = image.get()) i->SetEnabled(true);
    Timer::Schedule(
        this, [onComplete = std::move(onComplete)] { onComplete(); }, DURATION);
}

void ScreenFader::FadeIn(engine::Callback<> onComplete) {
    if (engine::Animator* a = animator.get()) a->SetTrigger(FADE_IN);
    const auto hideAndReport = [this, onComplete = std::move(onComplete)] {
        if (engine::Image* i = image.get()) i->SetEnabled(false);
        onComplete();
    };
    Timer::Schedule(this, hideAndReport, DURATION);
}

void ScreenFader::GotoScene(int sceneIndex) {
    FadeOut([sceneIndex] { CUtils::LoadScene(sceneIndex, false); });
}

void ScreenFader::OnSceneLoaded() {
    // Only a scene that was loaded behind the cover is uncovered; a plain load leaves the fader be.
    if (engine::Animator* a = animator.get(); a && a->IsInState(FADED_OUT_STATE)) FadeIn();
}

}  // namespace hexfill
