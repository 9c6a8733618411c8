#include "framework/load_scene0.h"

#include "framework/c_utils.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/statics.h"

namespace hexfill {
namespace {

bool& loaded() {
    static engine::Resettable<bool> flag{false};
    return flag.value;
}

}  // namespace

bool LoadScene0::didLoad() {
    return loaded();
}

void LoadScene0::Start() {
    if (loaded()) return;
    loaded() = true;
    // A run that begins in the play scene has nothing to correct; the flag keeps the first visit to
    // any other scene from being mistaken for the start of a run.
    if (engine::SceneManager::GetActiveScene().buildIndex() != 0) CUtils::LoadScene(0, false);
}

}  // namespace hexfill
