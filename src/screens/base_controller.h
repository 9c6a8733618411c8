#pragma once
// The base of every scene controller. When its scene is built it makes sure the application-wide
// objects exist (from its template, the first time in a run) and counts the entry into its scene;
// when the scene starts it commits the saved values, tells the hook holder and asks for the scene's
// music; when the application is paused or resumed it commits the saved values again.
//
// A subclass that extends the creation or start step calls the base step first. The scene data gives
// the setup when it adds the controller, because the creation step runs as the controller is added:
//   object->AddComponent<MainController>(BaseController::Setup{ApplicationTemplate(), "Play",
//                                                              Music::Type::MainMusic});
#include <cstdint>
#include <string>
#include <utility>

#include "framework/donot_destroy_on_load.h"
#include "framework/music.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/object.h"

namespace hexfill {

class BaseController : public engine::Component {
  public:
    struct Setup {
        engine::Template<DonotDestroyOnLoad> donotDestroyOnLoad;
        std::string sceneName;
        Music::Type music = Music::Type::None;
    };

    BaseController() = default;
    explicit BaseController(Setup setup)
        : donotDestroyOnLoad(std::move(setup.donotDestroyOnLoad)),
          sceneName(std::move(setup.sceneName)),
          music(setup.music) {}

    // The application-wide objects, made when none exist yet.
    engine::Template<DonotDestroyOnLoad> donotDestroyOnLoad;
    // The scene's name for its entry counter.
    std::string sceneName;
    // The scene's music; None leaves whatever plays playing.
    Music::Type music = Music::Type::None;

    int32_t GetNumofEnterScene() const { return numofEnterScene; }

  protected:
    // How many times this scene has been entered, this time included.
    int32_t numofEnterScene = 0;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace hexfill
