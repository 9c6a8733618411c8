#include "scenes/application_template.h"

#include "framework/audio_players.h"
#include "framework/job_worker.h"
#include "scenes/ad_card.h"
#include "scenes/screen_fader_look.h"
#include "services/ads_manager.h"
#include "services/rate_us_manager.h"

namespace hexfill::scenes {

engine::Template<DonotDestroyOnLoad> ApplicationTemplate(OutsideServicesUse outside) {
    return {"Application", [outside](engine::Object* parent) {
                engine::Object* root = engine::Object::Create("Application", parent);
                auto* keeper = root->AddComponent<DonotDestroyOnLoad>();
                // A second copy destroys itself as it wakes: nothing below it is worth building.
                if (!keeper->isInstance()) return keeper;
                MakeSoundTemplate().Instantiate(root);
                MakeMusicTemplate().Instantiate(root);
                BuildScreenFader(root);
                engine::Object::Create("JobWorker", root)->AddComponent<JobWorker>();
                // The main-thread dispatcher, the application controller, the services start-up and
                // the alert panel.
                BuildApplicationServices(root, outside);
                // The advertising manager with the card its full-screen ads show on, and the rate prompt.
                engine::Object::Create("AdsManager", root)->AddComponent<AdsManager>();
                BuildAdCard(root);
                engine::Object::Create("RateUsManager", root)->AddComponent<RateUsManager>();
                return keeper;
            }};
}

}  // namespace hexfill::scenes
