// The screen fader and the moves between scenes with and without it, in the game's own scenes: a
// faded change covers the screen, loads the next scene behind the cover and uncovers it again; a
// plain change never touches the cover.
#include "framework/screen_fader.h"

#include <gtest/gtest.h>

#include "framework/c_utils.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/animator.h"
#include "platform/engine/objects/time.h"
#include "play/main_controller.h"
#include "scene_flow_fixture.h"

namespace hexfill::test {
namespace {

class ScreenFaderTest : public SceneFlowTest {
  protected:
    void SetUp() override {
        SceneFlowTest::SetUp();
        Open(scenes::PLAY_SCENE);
    }
    static std::string faderState() { return fader().animator->currentState(); }
    static float coverAlpha() { return fader().image->alpha(); }
};

TEST_F(ScreenFaderTest, APlainLoadSwitchesAtOnceWithoutTheCover) {
    const std::string restingState = faderState();
    CUtils::LoadScene(scenes::WORLD_SCENE, false);
    runner().Step();
    EXPECT_EQ(activeIndex(), scenes::WORLD_SCENE) << "completed by the next frame";
    EXPECT_FALSE(coverShown());
    EXPECT_EQ(faderState(), restingState);
    runner().StepSeconds(1);
    EXPECT_FALSE(coverShown());
    EXPECT_EQ(coverAlpha(), 0);
}

TEST_F(ScreenFaderTest, AFadedReloadCoversTheScreenReloadsBehindItAndUncovers) {
    // A handle, not the address: the new controller may well be made where the old one was.
    const engine::Handle<MainController> before = MainController::Live()->handleAs<MainController>();
    const float start = engine::Time::time();
    CUtils::ReloadScene(true);
    EXPECT_TRUE(coverShown()) << "the cover goes on at once";
    EXPECT_EQ(faderState(), ScreenFader::FADED_OUT_STATE);

    // The old scene stays until the fade-out has played, and is then replaced.
    ASSERT_TRUE(runner().StepUntil([&] { return !before && MainController::Live(); }, 120));
    EXPECT_GE(engine::Time::time() - start, ScreenFader::DURATION);
    EXPECT_EQ(activeIndex(), scenes::PLAY_SCENE);
    EXPECT_NEAR(coverAlpha(), 1, 0.02f) << "the new scene is built while the screen is covered";
    EXPECT_TRUE(coverShown());
    EXPECT_NE(faderState(), ScreenFader::FADED_OUT_STATE) << "the fade-in began with the load";

    // Uncovered DURATION later: the cover goes off and the scene takes the pointer again.
    const float loaded = engine::Time::time();
    ASSERT_TRUE(runner().StepUntil([] { return !coverShown(); }, 120));
    EXPECT_GE(engine::Time::time() - loaded, ScreenFader::DURATION);
    EXPECT_LT(engine::Time::time() - loaded, ScreenFader::DURATION + 0.1f);
    EXPECT_NEAR(coverAlpha(), 0, 0.02f);
    ExpectNoErrors();
}

TEST_F(ScreenFaderTest, FadesCallTheirCompletionsAfterTheDuration) {
    int outDone = 0, inDone = 0;
    bool coverWasOffWhenFadeInEnded = false;
    fader().FadeOut([&] { ++outDone; });
    EXPECT_EQ(outDone, 0) << "never inside the call";
    runner().StepSeconds(ScreenFader::DURATION - 0.05f);
    EXPECT_EQ(outDone, 0);
    runner().StepSeconds(0.1f);
    EXPECT_EQ(outDone, 1);
    EXPECT_NEAR(coverAlpha(), 1, 0.01f);

    fader().FadeIn([&] {
        ++inDone;
        coverWasOffWhenFadeInEnded = !coverShown();
    });
    runner().StepSeconds(ScreenFader::DURATION + 0.05f);
    EXPECT_EQ(inDone, 1);
    EXPECT_TRUE(coverWasOffWhenFadeInEnded);
    EXPECT_EQ(outDone, 1);

    // Completions are optional.
    fader().FadeOut();
    fader().FadeIn();
    runner().StepSeconds(1);
    ExpectNoErrors();
}

TEST_F(ScreenFaderTest, ThePlayersWayToTheWorldListAndBack) {
    engine::Object* worlds = Find("Canvas", "worldsButton");
    ASSERT_NE(worlds, nullptr);
    TapObject(worlds);
    EXPECT_TRUE(coverShown());
    // A second tap while covered reaches the cover, not the button: one change, not two.
    TapObject(worlds);
    ASSERT_TRUE(StepUntilScene(scenes::WORLD_SCENE));
    ASSERT_TRUE(runner().StepUntil([] { return !coverShown(); }, 120));
    EXPECT_EQ(activeIndex(), scenes::WORLD_SCENE);
    runner().StepSeconds(1);
    EXPECT_EQ(activeIndex(), scenes::WORLD_SCENE);
    EXPECT_EQ(CUtils::GetNumofEnterScene("World"), 1);

    engine::Object* back = Find("Canvas", "backButton");
    ASSERT_NE(back, nullptr);
    TapObject(back);
    EXPECT_TRUE(coverShown());
    ASSERT_TRUE(StepUntilScene(scenes::PLAY_SCENE));
    ASSERT_TRUE(runner().StepUntil([] { return !coverShown(); }, 120));
    EXPECT_EQ(CUtils::GetNumofEnterScene("Play"), 2);
    // Both buttons clicked through the sound player.
    int clicks = 0;
    for (const auto& play : runner().audio().plays()) clicks += play.path.ends_with("/button.wav");
    EXPECT_EQ(clicks, 2);
    ExpectNoErrors();
}

TEST_F(ScreenFaderTest, AFadedLoadWithoutAFaderStillGetsThere) {
    engine::Object::Destroy(DonotDestroyOnLoad::Live()->object());
    runner().Step();
    ASSERT_EQ(ScreenFader::Live(), nullptr);
    CUtils::LoadScene(scenes::LEVEL_SCENE, true);
    runner().Step();
    EXPECT_EQ(activeIndex(), scenes::LEVEL_SCENE);
}

}  // namespace
}  // namespace hexfill::test
