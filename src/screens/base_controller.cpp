/*
 * Awake runs first and settles the shared objects and the entry count; Start then flushes the
 * store before it notifies the hook and requests music.
 */
#include "screens/base_controller.h"

#include "framework/c_utils.h"
#include "framework/job_worker.h"
#include "platform/engine/objects/log.h"
#include "platform/store/key_value_store.h"

namespace hexfill {
namespace {

void FlushStore() {
    if (engine::KeyValueStore::HasCurrent()) engine::KeyValueStore::Current().Flush();
}

}  // namespace

void BaseController::Awake() {
    // A controller built without a template skips this step, even when no live object exists.
    if (!DonotDestroyOnLoad::Live() && donotDestroyOnLoad) donotDestroyOnLoad.Instantiate(nullptr);
    numofEnterScene = CUtils::IncreaseNumofEnterScene(sceneName);
}

void BaseController::Start() {
    FlushStore();
    if (JobWorker* worker = JobWorker::Live(); worker && !worker->onEnterScene.empty())
        worker->onEnterScene.Invoke(sceneName);
    // None makes no call at all, so music from the previous scene carries on.
    if (music != Music::Type::None)
        if (Music* player = Music::Live()) player->Play(music);
}

void BaseController::OnApplicationPause(bool /*paused*/) {
    engine::Log::Info("On Application Pause");
    FlushStore();
}

}  // namespace hexfill
