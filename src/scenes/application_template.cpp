#include "scenes/application_template.h"

#include "framework/audio_players.h"
#include "framework/job_worker.h"
#include "framework/main_thread_dispatcher.h"
#include "scenes/screen_fader_look.h"

namespace hexfill::scenes {

engine::Template<DonotDestroyOnLoad> ApplicationTemplate() {
    return {"Application", [](engine::Object* parent) {
                engine::Object* root = engine::Object::Create("Application", parent);
                auto* keeper = root->AddComponent<DonotDestroyOnLoad>();
                // A second copy destroys itself as it wakes: nothing below it is worth building.
                if (!keeper->isInstance()) return keeper;
                MakeSoundTemplate().Instantiate(root);
                MakeMusicTemplate().Instantiate(root);
                BuildScreenFader(root);
                engine::Object::Create("JobWorker", root)->AddComponent<JobWorker>();
                engine::Object::Create("MainThreadDispatcher", root)->AddComponent<MainThreadDispatcher>();
                // TODO(merge): the application controller and the services component:
                // BuildApplicationServices(root);
                return keeper;
            }};
}

}  // namespace hexfill::scenes
