// The screens a player rests on let the main loop sleep: once the start-up has settled, nothing
// asks for a frame until input or a timer falls due. A routine or a component that looks at
// something every frame would make the wait 0 and keep a core drawing the same picture.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "play/main_controller.h"
#include "play/play_fixture.h"
#include "play_scene_services_fixture.h"
#include "puzzle/hint_effect.h"
#include "scenes/dialog_templates.h"
#include "scenes/scene_table.h"
#include "screens/dialog_controller.h"

namespace hexfill::test {
namespace {

// Long enough for every start-up timer: the hand's first showing (3 s), the ads' and the fader's.
constexpr float SETTLE_SECONDS = 6;

class RestingScreensTest : public PlaySceneServicesTest {
  public:
    // For the cases' steps.
    using PlaySceneServicesTest::runner;

  protected:
    float IdleWait() { return runner().engine().IdleWait(); }

    static engine::Object* Named(const std::string& name) {
        auto search = [&name](auto& self, engine::Object* o) -> engine::Object* {
            if (o->name == name) return o;
            for (const auto& child : o->children())
                if (engine::Object* found = self(self, child.get())) return found;
            return nullptr;
        };
        for (const engine::Scene* scene : engine::SceneManager::LoadedScenes())
            for (const auto& root : scene->roots())
                if (engine::Object* o = search(search, root.get())) return o;
        return nullptr;
    }

    // The progress of a player who has cleared `cleared` levels of the first world and plays the next.
    void SaveProgress(int cleared) {
        const nlohmann::json record = {{"selectedWorldId", 0},
                                       {"selectedLevelIndex", cleared},
                                       {"worldDatas", {{{"worldId", 0}, {"numberOfLevelCleared", cleared}}}},
                                       {"numberOfHint", 3},
                                       {"numberOfGameForRewardBox", 0}};
        store().SetString("Data", record.dump());
    }
};

TEST_F(RestingScreensTest, EveryScreenAPlayerRestsOnSleepsUntilInputOrATimerIsDue) {
    struct Case {
        const char* screen;
        int cleared;  // levels cleared before: 0 opens the first level, with the tutorial hand
        std::function<void(RestingScreensTest&)> open;
    };
    const Case cases[] = {
        {"the second level", 1, [](RestingScreensTest&) {}},
        {"the pause dialog", 1,
         [](RestingScreensTest& t) {
             engine::Object* pause = Named(scenes::PAUSE_BUTTON);
             ASSERT_NE(pause, nullptr);
             t.TapOn(pause);
             t.runner().StepSeconds(1);
             ASSERT_TRUE(DialogController::Live()->IsDialogShowing(DialogType::Pause));
         }},
        {"the quit warning", 1,
         [](RestingScreensTest& t) {
             t.PressBackAndRest();
             ASSERT_TRUE(t.panel().object()->activeSelf());
         }},
        {"the world list", 1,
         [](RestingScreensTest& t) {
             engine::SceneManager::LoadScene(scenes::WORLD_SCENE);
             t.runner().StepSeconds(1);
             ASSERT_EQ(activeScene(), scenes::WORLD_SCENE);
         }},
        {"the level maker", 1,
         [](RestingScreensTest& t) {
             engine::SceneManager::LoadScene(scenes::MAKER_SCENE);
             t.runner().StepSeconds(1);
             ASSERT_EQ(activeScene(), scenes::MAKER_SCENE);
         }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        if (!first) RestartGame();
        first = false;
        SaveProgress(c.cleared);
        StartGame();
        c.open(*this);
        runner().StepSeconds(SETTLE_SECONDS);
        EXPECT_GT(IdleWait(), 0.f) << c.screen << ": something asks for a frame every frame";
        runner().StepSeconds(1);
        EXPECT_EQ(IdleWait(), engine::EngineHost::FOREVER) << c.screen << ": nothing is due, only input";
    }
}

TEST_F(RestingScreensTest, TheTutorialHandAsksForFramesAtItsOwnRateNotTheDisplays) {
    StartGame();  // a new player: the first level, where the hand loops
    runner().StepSeconds(SETTLE_SECONDS);
    const engine::Image* hand = MainController::Live()->handTutorial.get();
    ASSERT_TRUE(hand && hand->object()->activeInHierarchy());
    // Over one loop of the hand (fade in, glide, fade out), the frames that need the next one at
    // once are only those where one of its steps ends and the next begins.
    int atOnce = 0, frames = 0;
    for (float t = 0; t < 3.2f; t += runner().fixedStep(), ++frames) {
        runner().Step();
        const float wait = IdleWait();
        if (wait <= 0) ++atOnce;
        EXPECT_LE(wait, 1.f / 12 + 1e-4f) << "the hand needs its next picture soon";
    }
    EXPECT_LE(atOnce, 8) << "of " << frames << " frames";
}

TEST_F(RestingScreensTest, TheHintGlowAsksForAFewPicturesASecondOnlyWhileAHintIsShown) {
    SaveProgress(1);
    StartGame();
    runner().StepSeconds(SETTLE_SECONDS);
    EXPECT_EQ(IdleWait(), engine::EngineHost::FOREVER) << "no hint piece, no glow to draw";
    MainController::Live()->ShowHint();  // what the bulb does
    runner().StepSeconds(2);
    EXPECT_FLOAT_EQ(IdleWait(), 1 / HintEffect::FRAME_RATE);
}

class RestingDialogsTest : public PlayTest {};

TEST_F(RestingDialogsTest, TheCompletionDialogRestsOnceItsButtonsAreThere) {
    SaveRecord(Record(0, 1, {{0, 1}}));
    StartGame();
    Solve();
    WaitForButtons();
    runner().StepSeconds(SETTLE_SECONDS);
    EXPECT_GT(runner().engine().IdleWait(), 0.f) << "something asks for a frame every frame";
}

}  // namespace
}  // namespace hexfill::test
