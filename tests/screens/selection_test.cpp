// The world list and the framework's selection screens, driven through the real scenes of the scene
// table in the headless engine on a real store file, as a player would: rows and totals from the
// progress record, the level a row opens, the back key, the template screens and their paging list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/c_prefs.h"
#include "framework/c_utils.h"
#include "framework/data_manager.h"
#include "framework/donot_destroy_on_load.h"
#include "framework/game_state.h"
#include "framework/level_controller.h"
#include "framework/snap_scroll_rect.h"
#include "framework/sound.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/input/input_event.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/scroll_rect.h"
#include "play/main_controller.h"
#include "scene_flow_fixture.h"
#include "screens/button_level.h"
#include "screens/button_world.h"
#include "screens/world_controller.h"
#include "screens/world_row_controller.h"
#include "services/alert_panel.h"
#include "services/application_controller.h"

namespace hexfill::test {
namespace {

class WorldListTest : public SceneFlowTest {
  protected:
    // Enters the world list from the play scene, as the play scene's worlds button does.
    WorldController& EnterWorldList() {
        Open(scenes::PLAY_SCENE);
        CUtils::LoadScene(scenes::WORLD_SCENE, false);
        runner().Step(2);
        EXPECT_EQ(activeIndex(), scenes::WORLD_SCENE);
        WorldController* list = engine::SceneManager::FindObjectOfType<WorldController>();
        EXPECT_NE(list, nullptr);
        return *list;
    }
    void WaitForRows(WorldController& list) {
        ASSERT_TRUE(runner().StepUntil([&] { return list.rowsShown(); }, 300));
    }
    static std::string TextOf(const engine::Handle<engine::Text>& t) { return t ? t->text : "<none>"; }
    int RowSounds() {
        int n = 0;
        for (const auto& play : runner().audio().plays()) n += play.path.ends_with("/row_appear.wav");
        return n;
    }
    static bool BackKeyAnswers(WorldController& list) {
        const engine::Callback<> answer(&list, &WorldController::OnBackClicked);
        const auto& callbacks = ApplicationController::Live()->backKeyCallbacks();
        return !callbacks.empty() && callbacks.back() == answer;
    }
};

TEST_F(WorldListTest, RowsAndTotalsComeFromTheProgressRecordAndComeInOneAfterAnother) {
    // A catalogue of its own, so that the shipped pack can change: the four worlds with 10, 6, 6 and
    // 6 levels.
    PlaceCatalogue({World(0, "World/Beginner", 10), World(1, "World/Advanced", 6),
                    World(2, "World/Master", 6), World(3, "World/Expert", 6)});
    Open(scenes::PLAY_SCENE);
    DataManager& record = DataManager::Instance();
    ASSERT_EQ(record.worldDatas.size(), 4u);
    const int cleared[] = {3, 6, 0, 2};
    for (size_t i = 0; i < 4; ++i) record.worldDatas[i].numberOfLevelCleared = cleared[i];
    runner().audio().ClearPlays();
    WorldController& list = EnterWorldList();

    EXPECT_EQ(TextOf(list.starReceived), "011/28") << "the total, padded to three digits";
    ASSERT_EQ(list.rows.size(), 4u);
    const char* names[] = {"Beginner", "Advanced", "Master", "Expert"};
    const char* counts[] = {"3/10", "6/6", "0/6", "2/6"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        WorldRowController& row = *list.rows[i];
        EXPECT_EQ(row.worldData, record.worldDatas[i]);
        EXPECT_EQ(TextOf(row.txtWorldName), names[i]);
        EXPECT_EQ(TextOf(row.txtStar), counts[i]);
        EXPECT_EQ(row.canvasGroup->alpha, 0) << "invisible until its turn";
    }
    EXPECT_FALSE(BackKeyAnswers(list));

    // Half a second after the first frame the first row starts: it fades in and slides from the
    // left while the next ones still wait.
    runner().StepSeconds(0.5f + 0.2f);
    WorldRowController& first = *list.rows[0];
    EXPECT_GT(first.canvasGroup->alpha, 0.3f);
    EXPECT_EQ(list.rows[3]->canvasGroup->alpha, 0);
    EXPECT_LT(first.object()->position().x, -0.01f) << "still sliding in from the left";
    EXPECT_EQ(RowSounds(), 1);

    WaitForRows(list);
    runner().StepSeconds(0.5f);
    EXPECT_EQ(RowSounds(), 4) << "one row sound per row";
    float lastY = 1e9f;
    for (const auto& h : list.rows) {
        EXPECT_FLOAT_EQ(h->canvasGroup->alpha, 1);
        EXPECT_NEAR(h->object()->position().x, 0, 1e-3f) << "back at its laid-out place";
        EXPECT_LT(h->object()->position().y, lastY) << "rows in record order, top to bottom";
        lastY = h->object()->position().y;
    }
    EXPECT_TRUE(BackKeyAnswers(list));
    ExpectNoErrors();
}

// Worlds of 20 levels, so a world can be cleared to any point.
class WorldChoiceTest : public WorldListTest {
  protected:
    void SetUp() override {
        WorldListTest::SetUp();
        PlaceCatalogue({World(0, "World/Beginner", 20), World(1, "World/Advanced", 20)});
    }
};

TEST_F(WorldChoiceTest, ARowOpensItsWorldsNextLevelInThePlayScene) {
    struct Case {
        int cleared;
        int levelIndex;
    };
    const Case cases[] = {{7, 7}, {20, 0}, {0, 0}, {19, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleared);
        Open(scenes::PLAY_SCENE);
        DataManager& record = DataManager::Instance();
        record.selectedWorldId = 0;
        record.selectedLevelIndex = 3;
        record.worldDatas[1].numberOfLevelCleared = c.cleared;
        CUtils::LoadScene(scenes::WORLD_SCENE, false);
        runner().Step(2);
        WorldController* list = engine::SceneManager::FindObjectOfType<WorldController>();
        ASSERT_NE(list, nullptr);
        WaitForRows(*list);
        TapObject(list->rows[1]->object());
        EXPECT_EQ(record.selectedWorldId, 1);
        EXPECT_EQ(record.selectedLevelIndex, c.levelIndex);
        EXPECT_FALSE(BackKeyAnswers(*list)) << "the choice takes the back key's answer away";
        EXPECT_TRUE(coverShown()) << "back behind the fade";
        ASSERT_TRUE(StepUntilScene(scenes::PLAY_SCENE, 60));
    }
}

// A row's badge opens its world's level selection, which reads the progress record: passed levels
// can be played again in the play scene, the next one is current, the rest (and the page places
// beyond a short world) are locked. Back leads to the world list.
TEST_F(WorldChoiceTest, ABadgeOpensItsWorldsLevelsWhereAPassedLevelIsPlayedAgain) {
    Open(scenes::PLAY_SCENE);
    DataManager& record = DataManager::Instance();
    record.worldDatas[1].numberOfLevelCleared = 7;
    record.selectedWorldId = 0;
    record.selectedLevelIndex = 0;
    CUtils::LoadScene(scenes::WORLD_SCENE, false);
    runner().Step(2);
    WorldController* list = engine::SceneManager::FindObjectOfType<WorldController>();
    ASSERT_NE(list, nullptr);
    WaitForRows(*list);
    TapObject(list->rows[1]->badge->object());
    EXPECT_FALSE(BackKeyAnswers(*list));
    ASSERT_TRUE(StepUntilScene(scenes::SELECT_LEVEL_SCENE, 60));
    runner().Step();
    EXPECT_EQ(record.selectedLevelIndex, 0) << "opening the levels chooses none";
    EXPECT_EQ(Find("Canvas", "worldName")->GetComponent<engine::Text>()->text, "Advanced");
    const auto worlds = engine::SceneManager::FindObjectsOfType<ButtonWorld>();
    ASSERT_EQ(worlds.size(), 4u);
    EXPECT_EQ(worlds[1]->progressText->text, "7/20");
    EXPECT_EQ(worlds[0]->progressText->text, "0/20");
    const auto levels = engine::SceneManager::FindObjectsOfType<ButtonLevel>(true);
    ASSERT_EQ(levels.size(), 60u);
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        const ButtonLevel::Look look = i < 7    ? ButtonLevel::Look::Pass
                                       : i == 7 ? ButtonLevel::Look::Current
                                                : ButtonLevel::Look::Locked;
        EXPECT_EQ(levels[i]->look(), look);
    }
    EXPECT_FALSE(CPrefs::HasKey("unlocked_level_world_2")) << "the framework's counter is left alone";

    // Back to the world list, and in again: a passed level opens in the play scene.
    runner().StepSeconds(1);
    TapObject(Find("Canvas", "backButton"));
    ASSERT_TRUE(StepUntilScene(scenes::WORLD_SCENE, 60));
    list = engine::SceneManager::FindObjectOfType<WorldController>();
    ASSERT_NE(list, nullptr);
    WaitForRows(*list);
    TapObject(list->rows[1]->badge->object());
    ASSERT_TRUE(StepUntilScene(scenes::SELECT_LEVEL_SCENE, 60));
    runner().StepSeconds(1);
    TapObject(engine::SceneManager::FindObjectsOfType<ButtonLevel>(true).at(2)->object());
    ASSERT_TRUE(StepUntilScene(scenes::PLAY_SCENE, 60));
    EXPECT_EQ(record.selectedWorldId, 1);
    EXPECT_EQ(record.selectedLevelIndex, 2);
    runner().Step();
    MainController* play = engine::SceneManager::FindObjectOfType<MainController>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->worldId, 1);
    EXPECT_EQ(play->levelIndex, 2);
    EXPECT_EQ(record.worldDatas[1].numberOfLevelCleared, 7);
    ExpectNoErrors();
}

TEST_F(WorldListTest, TheBackKeyAndTheBackButtonReturnToThePlaySceneWithoutAChoice) {
    WorldController& list = EnterWorldList();
    DataManager& record = DataManager::Instance();
    record.worldDatas[1].numberOfLevelCleared = 4;
    WaitForRows(list);
    const size_t below = ApplicationController::Live()->backKeyCallbacks().size() - 1;
    runner().KeyPress(engine::KEY_BACK);
    runner().Step();
    EXPECT_EQ(ApplicationController::Live()->backKeyCallbacks().size(), below);
    ASSERT_TRUE(StepUntilScene(scenes::PLAY_SCENE, 60));
    EXPECT_EQ(record.selectedWorldId, 0);
    EXPECT_EQ(record.selectedLevelIndex, 0);
    EXPECT_FALSE(AlertPanel::isShowing()) << "no quit warning";

    // The back button, touched before every row has come in: the list never registers behind it.
    CUtils::LoadScene(scenes::WORLD_SCENE, false);
    runner().Step(2);
    WorldController* again = engine::SceneManager::FindObjectOfType<WorldController>();
    ASSERT_NE(again, nullptr);
    runner().StepSeconds(0.6f);
    TapObject(Find("Canvas", "backButton"));
    ASSERT_TRUE(StepUntilScene(scenes::PLAY_SCENE, 60));
    runner().StepSeconds(1.5f);
    EXPECT_EQ(ApplicationController::Live()->backKeyCallbacks().size(), below);
    ExpectNoErrors();
}

TEST_F(WorldListTest, EnteringTheScreensAgainMakesNoSecondSetOfApplicationObjects) {
    Open(scenes::PLAY_SCENE);
    DonotDestroyOnLoad* keeper = DonotDestroyOnLoad::Live();
    ASSERT_NE(keeper, nullptr);
    for (const int scene : {scenes::WORLD_SCENE, scenes::WORLD_SCENE, scenes::SELECT_LEVEL_SCENE,
                            scenes::LEVEL_SCENE, scenes::SELECT_LEVEL_SCENE, scenes::WORLD_SCENE}) {
        SCOPED_TRACE(scene);
        CUtils::LoadScene(scene, false);
        runner().Step(3);
        ASSERT_EQ(activeIndex(), scene);
        EXPECT_EQ(DonotDestroyOnLoad::Live(), keeper);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<DonotDestroyOnLoad>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<ApplicationController>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<Sound>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<ScreenFader>().size(), 1u);
    }
    EXPECT_EQ(CUtils::GetNumofEnterScene("World"), 3);
    ExpectNoErrors();
}

class TemplateScreensTest : public SceneFlowTest {
  protected:
    void Enter(int scene) {
        if (activeIndex() < 0 || !DonotDestroyOnLoad::Live()) Open(scenes::PLAY_SCENE);
        CUtils::LoadScene(scene, false);
        runner().Step(2);
        ASSERT_EQ(activeIndex(), scene);
    }
    static std::vector<ButtonLevel*> Levels() {
        return engine::SceneManager::FindObjectsOfType<ButtonLevel>(true);
    }
    static SnapScrollRect& Pages() {
        SnapScrollRect* pages = engine::SceneManager::FindObjectOfType<SnapScrollRect>();
        EXPECT_NE(pages, nullptr);
        return *pages;
    }
};

TEST_F(TemplateScreensTest, WithNoUnlockWrittenOnlyTheFirstLevelIsOpen) {
    Enter(scenes::SELECT_LEVEL_SCENE);
    const auto worlds = engine::SceneManager::FindObjectsOfType<ButtonWorld>();
    ASSERT_EQ(worlds.size(), 4u);
    for (size_t i = 0; i < worlds.size(); ++i) {
        EXPECT_EQ(worlds[i]->world(), int(i) + 1);
        EXPECT_EQ(worlds[i]->progressText->text, "0/60");
    }
    EXPECT_EQ(Find("Canvas", "worldName")->GetComponent<engine::Text>()->text, "Beginner");
    EXPECT_EQ(Pages().index, 0);
    const auto levels = Levels();
    ASSERT_EQ(levels.size(), 60u);
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        ButtonLevel& b = *levels[i];
        EXPECT_EQ(b.level(), int(i) + 1) << "20 to a page, pages in order";
        const bool first = i == 0;
        EXPECT_EQ(b.look(), first ? ButtonLevel::Look::Current : ButtonLevel::Look::Locked);
        EXPECT_EQ(b.current->activeSelf(), first);
        EXPECT_EQ(b.locked->activeSelf(), !first);
        EXPECT_FALSE(b.pass->activeSelf());
        EXPECT_EQ(b.levelText->object()->activeSelf(), first) << "a locked level shows no number";
        EXPECT_EQ(b.button->IsInteractable(), first);
    }
    EXPECT_FALSE(CPrefs::HasKey("unlocked_level_world_1")) << "reading the screens writes nothing";
    ExpectNoErrors();
}

TEST_F(TemplateScreensTest, TheWorldsButtonsAndTheLevelButtonsChooseAndTheChosenLevelShows) {
    LevelController::SetUnlockLevel(3, 25);
    Enter(scenes::SELECT_LEVEL_SCENE);
    // The third world's tab reads its unlocked count and opens its levels.
    ButtonWorld* third = engine::SceneManager::FindObjectsOfType<ButtonWorld>().at(2);
    EXPECT_EQ(third->progressText->text, "24/60");
    TapObject(third->object());
    EXPECT_EQ(GameState::chosenWorld, 3);
    runner().StepSeconds(1);
    ASSERT_EQ(activeIndex(), scenes::SELECT_LEVEL_SCENE);
    EXPECT_EQ(Find("Canvas", "worldName")->GetComponent<engine::Text>()->text, "Master");
    EXPECT_EQ(Pages().index, 1) << "the page that holds level 25";
    EXPECT_EQ(Find("Canvas", "pageCaption")->GetComponent<engine::Text>()->text, "Page 2");

    const auto levels = Levels();
    EXPECT_EQ(levels[23]->look(), ButtonLevel::Look::Pass);
    EXPECT_EQ(levels[24]->look(), ButtonLevel::Look::Current);
    EXPECT_EQ(levels[25]->look(), ButtonLevel::Look::Locked);
    // A locked level ignores a touch; the current one opens the level screen.
    TapObject(levels[25]->object());
    runner().StepSeconds(1);
    EXPECT_EQ(activeIndex(), scenes::SELECT_LEVEL_SCENE);
    TapObject(levels[24]->object());
    EXPECT_EQ(GameState::chosenLevel, 25);
    ASSERT_TRUE(StepUntilScene(scenes::LEVEL_SCENE, 60));
    runner().Step();
    EXPECT_EQ(Find("Canvas", "chosen/panel/worldName")->GetComponent<engine::Text>()->text, "Master");
    EXPECT_EQ(Find("Canvas", "chosen/panel/levelBadge/levelNumber")->GetComponent<engine::Text>()->text,
              "25");
    runner().StepSeconds(1);
    TapObject(Find("Canvas", "backButton"));
    ASSERT_TRUE(StepUntilScene(scenes::SELECT_LEVEL_SCENE, 60));
    ExpectNoErrors();
}

TEST_F(TemplateScreensTest, TheScreenOpensOnThePageThatHoldsTheCurrentLevel) {
    // Pages of 20: the last level of a page is on that page, the next one starts the next.
    struct Case {
        int unlock, page;
    };
    for (const Case& c : {Case{1, 0}, Case{20, 0}, Case{21, 1}, Case{40, 1}, Case{41, 2}, Case{60, 2}}) {
        SCOPED_TRACE(c.unlock);
        LevelController::SetUnlockLevel(1, c.unlock);
        Enter(scenes::SELECT_LEVEL_SCENE);
        EXPECT_EQ(Pages().index, c.page);
        EXPECT_EQ(Levels().at(size_t(c.unlock - 1))->look(), ButtonLevel::Look::Current);
    }
}

TEST_F(TemplateScreensTest, SetPageClampsToThePagesThereAre) {
    Enter(scenes::SELECT_LEVEL_SCENE);
    SnapScrollRect& pages = Pages();
    ASSERT_EQ(pages.screens, 3);
    struct Case {
        int asked, page;
        float position;
    };
    const Case cases[] = {{-3, 0, 0}, {1, 1, 0.5f}, {3 + 4, 2, 1}, {0, 0, 0}};
    std::vector<int> changes;
    pages.onPageChanged = [&](int page) { changes.push_back(page); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        pages.SetPage(c.asked);
        EXPECT_EQ(pages.index, c.page);
        EXPECT_FLOAT_EQ(pages.target, c.position);
        EXPECT_NEAR(pages.scroll->horizontalNormalizedPosition(), c.position, 1e-4f) << "at once";
        for (size_t i = 0; i < pages.indicators.size(); ++i)
            EXPECT_EQ(pages.indicators[i]->activeSelf(), int(i) == c.page);
        EXPECT_EQ(pages.tabName->text, "Page " + std::to_string(c.page + 1));
        // The page shown is at full size, the others smaller.
        engine::Object* content = pages.scroll->content.get();
        for (size_t i = 0; i < content->childCount(); ++i)
            EXPECT_FLOAT_EQ(content->child(i)->localScale().x,
                            int(i) == c.page ? pages.scaleItem.scaleTo : pages.scaleItem.scaleNormal);
    }
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(TemplateScreensTest, PointsSpreadThePagesEvenly) {
    Open(scenes::PLAY_SCENE);
    engine::Object* o = engine::Object::Create("list");
    auto* one = o->AddComponent<SnapScrollRect>(1);
    EXPECT_EQ(one->points, std::vector<float>{0});
    auto* five = o->AddComponent<SnapScrollRect>(5);
    EXPECT_EQ(five->points, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_FLOAT_EQ(five->stepSize, 0.25f);
    five->InitPoints(2);
    EXPECT_EQ(five->points, (std::vector<float>{0, 1}));
}

TEST(FastSwipeWalk, TurnsToThePageInTheSwipesDirection) {
    SnapScrollRect walk;
    walk.InitPoints(5);  // 0, 0.25, 0.5, 0.75, 1
    struct Case {
        int index, direction;
        float position;
        int page;
    };
    const Case cases[] = {
        {0, 1, 0.05f, 1},    // a short swipe forwards turns one page
        {0, 1, 0.30f, 2},    // carried past the next page: the first page beyond
        {2, 1, 0.51f, 2},    // hardly moved off its page: stays
        {2, -1, 0.49f, 2},   // likewise backwards
        {2, -1, 0.40f, 1},   // backwards one page
        {0, -1, 0.0f, 0},    // the first page backwards, nothing below: the first page
        {0, -1, 0.1f, 0},    // pulled a little forwards, swiped back: stays on the first page
        {4, 1, 1.0f, 4},     // the last page forwards, nothing beyond: the last page
        {3, 1, 1.05f, 4},    // pulled past the end: the last page
        {1, -1, -0.05f, 0},  // pulled past the start: the first page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.direction) + " " +
                     std::to_string(c.position));
        walk.index = c.index;
        walk.direction = c.direction;
        EXPECT_EQ(walk.FindNearest_FastSwipe(c.position, walk.points), c.page);
    }
    // One page leaves nowhere to turn to.
    walk.InitPoints(1);
    walk.index = 0;
    EXPECT_EQ(walk.FindNearest_FastSwipe(0.3f, walk.points), 0);
    // The slow rule: the nearest point, the first one on ties.
    walk.InitPoints(3);
    EXPECT_EQ(walk.FindNearest_SlowSwipe(0.26f, walk.points), 1);
    EXPECT_EQ(walk.FindNearest_SlowSwipe(0.25f, walk.points), 0);
    EXPECT_EQ(walk.FindNearest_SlowSwipe(0.9f, walk.points), 2);
}

TEST_F(TemplateScreensTest, AQuickSwipeTurnsOnePageAndASlowDragSettlesOnTheNearest) {
    Enter(scenes::SELECT_LEVEL_SCENE);
    SnapScrollRect& pages = Pages();
    runner().Step(20);
    engine::Object* view = pages.object();
    const engine::Vec2 centre = runner().ScreenPositionOf(view);
    auto settled = [&] { return !pages.lerp && !pages.scroll->IsAnimating(); };

    // A flick to the left, over in a few frames: the next page.
    runner().Drag(centre + engine::Vec2{100, 0}, centre - engine::Vec2{40, 0}, 4);
    ASSERT_TRUE(runner().StepUntil(settled, 240));
    EXPECT_EQ(pages.index, 1);
    EXPECT_NEAR(pages.scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f);

    // A slow drag a little to the left and held: back to the page it was on.
    runner().Drag(centre, centre - engine::Vec2{60, 0}, 40);
    ASSERT_TRUE(runner().StepUntil(settled, 240));
    EXPECT_EQ(pages.index, 1);
    EXPECT_NEAR(pages.scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f);

    // A slow drag most of a page to the right: the page before.
    runner().Drag(centre - engine::Vec2{200, 0}, centre + engine::Vec2{200, 0}, 40);
    ASSERT_TRUE(runner().StepUntil(settled, 240));
    EXPECT_EQ(pages.index, 0);
    EXPECT_NEAR(pages.scroll->horizontalNormalizedPosition(), 0, 1e-3f);

    // The arrows glide, and click.
    const size_t plays = runner().audio().plays().size();
    TapObject(Find("Canvas", "nextPage"));
    ASSERT_TRUE(runner().StepUntil(settled, 240));
    EXPECT_EQ(pages.index, 1);
    EXPECT_GT(runner().audio().plays().size(), plays);
    TapObject(Find("Canvas", "previousPage"));
    TapObject(Find("Canvas", "previousPage"));
    ASSERT_TRUE(runner().StepUntil(settled, 240));
    EXPECT_EQ(pages.index, 0) << "no page before the first";
}

}  // namespace
}  // namespace hexfill::test
