// Where a run begins, and the framework's home screen pieces: the social page button and the play
// button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/c_prefs.h"
#include "framework/c_utils.h"
#include "framework/load_scene0.h"
#include "framework/sound.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/widgets/button.h"
#include "scene_flow_fixture.h"
#include "scenes/application_template.h"
#include "screens/button_play.h"
#include "screens/home_controller.h"

namespace hexfill::test {
namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SceneFlowRunTest : public SceneFlowTest {};

TEST_F(SceneFlowRunTest, ARunThatBeginsElsewhereIsSentToThePlaySceneOnce) {
    Open(scenes::SELECT_LEVEL_SCENE);
    // Opening has already run one frame; the move to the play scene must follow within three more.
    ASSERT_TRUE(StepUntilScene(scenes::PLAY_SCENE, 3));
    EXPECT_TRUE(LoadScene0::didLoad());
    // Later visits are left alone, the scene that first sent the run away included.
    for (const int scene : {scenes::SELECT_LEVEL_SCENE, scenes::WORLD_SCENE}) {
        // The false asks for a change without a fade, so three frames are enough both for the load
        // and for a second redirect to show itself if there were one.
        CUtils::LoadScene(scene, false);
        runner().Step(3);
        EXPECT_EQ(activeIndex(), scene);
    }
}

// Here no redirect comes first, so the world scene staying active shows that a start in the play
// scene also ends the sending away.
TEST_F(SceneFlowRunTest, ARunThatBeginsInThePlaySceneVisitsTheOtherScenesUndisturbed) {
    Open(scenes::PLAY_SCENE);
    runner().Step();
    CUtils::LoadScene(scenes::WORLD_SCENE, false);
    runner().Step(3);
    EXPECT_EQ(activeIndex(), scenes::WORLD_SCENE);
}

// A home screen of the framework's kind: its controller, and a button for each of its choices.
class HomeScreenTest : public SceneFlowTest {
  protected:
    // Null until the scene below is built, and filled in by its builder.
    HomeController* home = nullptr;

    void SetUp() override {
        SceneFlowTest::SetUp();
        // Build index 20 is registered by the test itself. The builder runs when Open(20) loads
        // the scene, so the registration must come first; it captures the fixture to pass the
        // controller out.
        engine::SceneManager::Register(20, "Home", [this] {
            engine::Object* o = engine::Object::Create("home");
            home = o->AddComponent<HomeController>(
                BaseController::Setup{scenes::ApplicationTemplate(), "Home", Music::Type::MainMusic});
        });
        Open(20);
    }
    // Counts over the whole run, which is why the tests expect 1 and then 2. The slash in the
    // suffix keeps out clips whose names merely end in button.wav.
    int Clicks() {
        int n = 0;
        for (const auto& play : runner().audio().plays()) n += play.path.ends_with("/button.wav");
        return n;
    }
};

TEST_F(HomeScreenTest, TheSocialButtonOpensTheGamesPageAndRemembersIt) {
    // The flag must start unset, or finding it set after the click would prove nothing.
    ASSERT_FALSE(CPrefs::GetBool("like_page_hexfillgame", false));
    home->OnClick(0);
    EXPECT_EQ(runner().device().openedUrls, std::vector<std::string>{"https://www.facebook.com/hexfillgame"});
    EXPECT_TRUE(CPrefs::GetBool("like_page_hexfillgame", false));
    EXPECT_EQ(Clicks(), 1);

    home->OnClick(1);
    EXPECT_EQ(runner().device().openedUrls.size(), 1u) << "only the social button opens a page";
    EXPECT_EQ(Clicks(), 2) << "every button clicks";
}

TEST(SocialPageAddress, AnIdNeverChangesTheAddressAroundIt) {
    struct Case {
        const char* id;
        const char* escaped;
    };
    // Letters, digits and - _ . ~ stay as they are; other bytes become % and two hex digits, so a
    // slash gives %2F. In "../evil" the dots remain but the slash does not, so the id cannot climb
    // out of its place in the path. The accented letter is two bytes in UTF-8 and gives two
    // escapes, %C3%A9. An empty id stays empty.
    const Case cases[] = {
        {"hexfillgame", "hexfillgame"},
        {"hex-fill_game.1~", "hex-fill_game.1~"},
        {"a/b?c=d&e#f", "a%2Fb%3Fc%3Dd%26e%23f"},
        {"../evil", "..%2Fevil"},
        {"two words", "two%20words"},
        {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CUtils::EscapeUrlComponent(c.id), c.escaped);
    }
    // The settings' link form puts the escaped id where it says.
    EXPECT_EQ(CUtils::FacebookPageUrl("a/b?c"), "https://www.facebook.com/a%2Fb%3Fc");
}

TEST_F(HomeScreenTest, ThePlayButtonClicksAndGoesToTheWorldListByDefault) {
    engine::Object* o = engine::Object::Create("play");
    o->SetSize({200, 200});
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Button>();
    auto* play = o->AddComponent<ButtonPlay>();
    EXPECT_EQ(play->gotoIndex, scenes::WORLD_SCENE);
    EXPECT_FALSE(play->useScreenFader);
    runner().Step();
    // The click sounds at once, while the scene changes in the next frame. After that step `o` and
    // `play` belong to the scene that was left, so they are not used again.
    play->button->Click();
    EXPECT_EQ(Clicks(), 1);
    runner().Step();
    EXPECT_EQ(activeIndex(), scenes::WORLD_SCENE) << "without a fade, the next frame";
    EXPECT_FALSE(coverShown());
}

}  // namespace
}  // namespace hexfill::test
