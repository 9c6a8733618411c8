// A level from start to the next one, in the real play scene started headless as the game starts it:
// the labels, the start and completion events, the record and what reaches the store, the choice of
// the next level, the completion dialog's gauge and box, the gift box, the rate prompt on the way out.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "framework/c_prefs.h"
#include "framework/c_utils.h"
#include "framework/common_utils.h"
#include "framework/music.h"
#include "framework/progress_totals.h"
#include "framework/sound.h"
#include "framework/t_button.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/objects/random.h"
#include "platform/engine/objects/scene.h"
#include "platform/store/failing_disk_vfs.h"
#include "play/day_action.h"
#include "play/gift_dialog.h"
#include "play/play_fixture.h"
#include "scenes/dialog_templates.h"
#include "services/alert_panel.h"
#include "services/application_controller.h"
#include "services/rate_us_manager.h"

namespace {

using hexfill::CompleteDialog;
using hexfill::DataManager;
using hexfill::DialogController;
using hexfill::DialogType;
using hexfill::GiftDialog;
using hexfill::MainController;

// The empty subclass gives these tests their own suite name. Everything they call without a
// qualifier, such as StartGame, Solve, Label or StoredRecord, has to come from the shared fixture
// or its helpers.
class LevelPlayTest : public hexfill::test::PlayTest {};

TEST_F(LevelPlayTest, AFirstClearCountsSavesAndFillsTheGaugeAReplayedClearDoesNeither) {
    StartGame();  // a new player: no record yet
    EXPECT_EQ(Label(controller().levelText), "Beginner - 1");
    EXPECT_EQ(Label(controller().starReceived), "000/240");
    EXPECT_EQ(Label(controller().txtHint), "0");
    EXPECT_FALSE(controller().btnHint->interactable);
    bool hintLine = false;
    for (const engine::LogLine& line : engine::Log::Lines()) hintLine = hintLine || line.text == "HINT = 0";
    EXPECT_TRUE(hintLine);
    // The whole list is compared, so an extra event, a missing one or a changed order fails here
    // as well as a wrong name.
    EXPECT_EQ(Events(), std::vector<std::string>{"World_0_Level_0_Start"});

    // The first level of the game shows the hand, three seconds in, moving from the piece up.
    engine::Image* hand = controller().handTutorial.get();
    EXPECT_FALSE(hand->object()->activeSelf());
    // 3.6 s goes 0.6 s past the hand's three-second wait, so it is both active and partly faded in
    // when its alpha is read.
    runner().StepSeconds(3.6f);
    EXPECT_TRUE(hand->object()->activeSelf());
    EXPECT_GT(hand->alpha(), 0);

    // The slot count is read before solving because the pause expected further down is computed
    // from it.
    const int tiles = int(board().slots().size());
    Solve();
    EXPECT_FALSE(hexfill::GameState::canPlay);
    EXPECT_FALSE(hand->object()->activeSelf()) << "completion hides the hand";
    // The completion opens the dialog after its pause; the clear is in the store already.
    const float done = engine::Time::time();
    ASSERT_TRUE(runner().StepUntil([&] { return complete().isShowing; }, 600));
    // The dialog can only be seen on a frame step, so the pause is matched within two and a half
    // frames at 60 a second, about 0.042 s.
    EXPECT_NEAR(engine::Time::time() - done, MainController::CompleteDelay(tiles), 2.5f / 60);
    // A first clear is expected to log the level's completion event twice. The replay below has
    // Game_Complete in the first of those two places.
    EXPECT_EQ(Events(), (std::vector<std::string>{"World_0_Level_0_Start", "World_0_Level_0_Complete",
                                                  "World_0_Level_0_Complete"}));
    // The store is read before waiting for the buttons, which shows that the clear and the move to
    // index 1 do not depend on the dialog running to its end.
    const nlohmann::json saved = StoredRecord();
    EXPECT_EQ(saved["worldDatas"][0]["numberOfLevelCleared"], 1);
    EXPECT_EQ(saved["selectedWorldId"], 0);
    EXPECT_EQ(saved["selectedLevelIndex"], 1);
    // The gauge has finished by the time the buttons appear, so its count and text are read only
    // after this wait. One clear out of the four a box needs gives 25%.
    WaitForButtons();
    EXPECT_EQ(DataManager::Instance().numberOfGameForRewardBox, 1);
    EXPECT_EQ(Label(complete().txtBoxProgress), "25%");
    EXPECT_EQ(StoredRecord()["numberOfGameForRewardBox"], 1);

    // The same level again, cleared before: nothing new to count, and the buttons after 3.3 s.
    SaveRecord(Record(0, 0, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}, 0, 1));
    // The event file carries over a restart. Without removing it, the three events of the first
    // run would stand in front of the ones checked below.
    std::filesystem::remove(dir() / "events.jsonl");
    RestartGame();
    EXPECT_FALSE(controller().handTutorial->object()->activeSelf());
    Solve();
    ASSERT_TRUE(runner().StepUntil([&] { return complete().isShowing; }, 600));
    // WaitForButtons returns the seconds it waited, which is compared here to within one and a
    // half frames.
    EXPECT_NEAR(WaitForButtons(), 3.3f, 1.5f / 60);
    EXPECT_EQ(Label(complete().txtBoxProgress), "25%");
    EXPECT_FALSE(Shown(complete().rewardContainer));
    EXPECT_EQ(Events(), (std::vector<std::string>{"World_0_Level_0_Start", "Game_Complete",
                                                  "World_0_Level_0_Complete"}));
    EXPECT_EQ(DataManager::Instance().worldDatas[0].numberOfLevelCleared, 1);
    EXPECT_EQ(DataManager::Instance().numberOfGameForRewardBox, 1);
    EXPECT_EQ(DataManager::Instance().selectedLevelIndex, 1) << "the level after the replayed one";
}

// The next world is the current position plus two if the catalogue reaches that far: 0 leads to 2
// and 1 to 3. From 2 the sum is 4, past the last position 3, so the player stays in world 2 and
// starts it again at index 0; world 3 does the same.
TEST_F(LevelPlayTest, TheLastLevelOfAWorldLeadsTwoWorldsOnWhileThereAreTwoMore) {
    // Four worlds of 60 levels, at catalogue positions 0 to 3 (their ids are the same).
    struct Case {
        // Level indexes count from zero, so the last of 60 levels is 59.
        int world, lastLevel, nextWorld;
    };
    const Case cases[] = {{0, 59, 2}, {1, 59, 3}, {2, 59, 2}, {3, 59, 3}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        std::vector<std::pair<int, int>> cleared{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
        // A count of 59 means indexes 0 to 58 are done, which makes index 59 the first uncleared
        // level and its solving a first clear.
        cleared[size_t(c.world)].second = c.lastLevel;
        SaveRecord(Record(c.world, c.lastLevel, cleared));
        // The last level is a gift level (every fourth): its gift taken already, so no box covers it.
        hexfill::CommonUtils::ReceiveGift(c.world, c.lastLevel);
        if (first)
            StartGame();
        else
            RestartGame();
        first = false;
        EXPECT_EQ(controller().worldId, c.world);
        EXPECT_EQ(controller().levelIndex, c.lastLevel);
        Solve();
        // The selection is read straight after solving, with no wait for the dialog, so it has to
        // be made by the completion itself.
        EXPECT_EQ(DataManager::Instance().selectedWorldId, c.nextWorld);
        EXPECT_EQ(DataManager::Instance().selectedLevelIndex, 0);
        EXPECT_EQ(StoredRecord()["selectedWorldId"], c.nextWorld);
    }
}

TEST_F(LevelPlayTest, TheDelayAndTheTotalsFollowTheirRules) {
    EXPECT_FLOAT_EQ(MainController::CompleteDelay(0), 0.7f);
    EXPECT_FLOAT_EQ(MainController::CompleteDelay(30), 1.6f);
    EXPECT_EQ((hexfill::ProgressTotals{5, 120}.Text()), "005/120");
    EXPECT_EQ((hexfill::ProgressTotals{7, 240}.Text()), "007/240");
    EXPECT_EQ((hexfill::ProgressTotals{1234, 2000}.Text()), "1234/2000");
    EXPECT_EQ((hexfill::ProgressTotals{-7, 240}.Text()), "-007/240");
    // Halves go to the even neighbour.
    EXPECT_EQ(CompleteDialog::ProgressText(0.125f), "12%");
    EXPECT_EQ(CompleteDialog::ProgressText(0.135f), "14%");
    EXPECT_EQ(CompleteDialog::ProgressText(0.75f), "75%");
    EXPECT_EQ(CompleteDialog::ProgressText(1.25f), "125%");

    // The label adds up the cleared levels of every entry, out of every catalogue level.
    SaveRecord(Record(1, 3, {{0, 10}, {1, 3}, {2, 0}, {3, 0}}, 6));
    StartGame();
    EXPECT_EQ(Label(controller().levelText), "Advanced - 4");
    EXPECT_EQ(Label(controller().starReceived), "013/240");
    EXPECT_EQ(Label(controller().txtHint), "6");
    EXPECT_TRUE(controller().btnHint->interactable);

    // A record changed by hand: entries of worlds the catalogue no longer has, each at the top of
    // its count, add up past 32 bits; a negative hint stock holds no hints.
    constexpr int32_t TOP = std::numeric_limits<int32_t>::max();
    SaveRecord(Record(1, 3, {{0, 10}, {1, 3}, {2, 0}, {3, 0}, {7, TOP}, {8, TOP}}, -6));
    RestartGame();
    EXPECT_EQ(Label(controller().starReceived), std::to_string(2 * int64_t{TOP} + 13) + "/240");
    EXPECT_EQ(Label(controller().txtHint), "0");
    EXPECT_FALSE(controller().btnHint->interactable);
}

TEST_F(LevelPlayTest, CountersAtTheirTopStayThereAndTheBoxStillOpens) {
    // Both counters at the top, as a record changed by hand may hold them: the box counter is taken
    // back to one short of the box, so the next first clear opens it, and the won hints stop at the top.
    constexpr int32_t TOP = std::numeric_limits<int32_t>::max();
    SaveRecord(Record(0, 4, {{0, 4}, {1, 0}, {2, 0}, {3, 0}}, TOP, TOP));
    StartGame();
    EXPECT_EQ(Label(controller().txtHint), std::to_string(TOP));
    Solve();
    ASSERT_TRUE(runner().StepUntil([&] { return complete().isShowing; }, 600));
    WaitForButtons();
    EXPECT_TRUE(Shown(complete().rewardContainer)) << "the box opened";
    EXPECT_EQ(DataManager::Instance().numberOfHint, TOP);
    EXPECT_EQ(DataManager::Instance().numberOfGameForRewardBox, 0);
    EXPECT_EQ(StoredRecord()["numberOfHint"], TOP);
}

TEST_F(LevelPlayTest, FromThreeOfFourTheGaugeRunsToFullAndTheBoxGrantsOneOrTwoHints) {
    // The last two arguments are the hints in stock, 2, and the clears already counted towards the
    // box, 3. Solving this level is the fourth clear and fills the gauge.
    SaveRecord(Record(0, 4, {{0, 4}, {1, 0}, {2, 0}, {3, 0}}, 2, 3));
    StartGame();
    Solve();
    ASSERT_TRUE(runner().StepUntil([&] { return complete().isShowing; }, 600));
    std::vector<std::string> shown;
    // The condition does two jobs: on each check it notes the gauge text if it differs from the
    // last one noted, and it ends the wait once the buttons show. Texts are taken only while the
    // box is visible, so the list ends with what the gauge said before the box burst.
    ASSERT_TRUE(runner().StepUntil(
        [&] {
            const std::string text = Label(complete().txtBoxProgress);
            if (Shown(complete().boxContainer) && (shown.empty() || shown.back() != text))
                shown.push_back(text);
            return Shown(complete().buttonContainer);
        },
        60 * 10));
    // With 75% first and 100% last, a third entry proves that the gauge ran through values in
    // between and did not jump.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "75%");
    EXPECT_EQ(shown.back(), "100%");
    EXPECT_FALSE(Shown(complete().boxContainer)) << "the box burst open";
    EXPECT_TRUE(Shown(complete().effectOpenBox));
    EXPECT_TRUE(Shown(complete().rewardContainer));
    // Either amount is valid, so the label, the stock and the saved value are all checked against
    // the amount this run granted.
    const int won = complete().hintReward();
    EXPECT_TRUE(won == 1 || won == 2) << won;
    EXPECT_EQ(Label(complete().txtRewardQuantity), "+" + std::to_string(won));
    EXPECT_EQ(DataManager::Instance().numberOfHint, 2 + won);
    // The opened box uses up the four clears, and counting starts again from zero.
    EXPECT_EQ(DataManager::Instance().numberOfGameForRewardBox, 0);
    EXPECT_EQ(StoredRecord()["numberOfHint"], 2 + won) << "won hints are saved at once";
    for (const engine::Handle<engine::Object>& cell : complete().gaugeCells)
        EXPECT_FLOAT_EQ(cell->localScale().x, 1);
}

// A tap on the completion dialog while its gauge and box animate brings the buttons at once, and
// the record ends as the whole show would have left it: the clear counted once, the box opened with
// its hints granted once, wherever in the show the tap falls.
TEST_F(LevelPlayTest, ATapOnTheCompletionDialogSkipsItsShowAndCountsTheSame) {
    struct Case {
        int cleared;     // of world 0, whose first level is played: 0 makes it a first clear
        int box;         // the counter before
        float tapAfter;  // seconds after the dialog shows
        int boxAfter;    // the counter after
        bool opens;      // the box opens and grants one or two hints
        const char* gauge;
    };
    const Case cases[] = {
        {1, 1, 1.0f, 1, false, "25%"},  // a replayed level: nothing to count
        {0, 1, 1.0f, 2, false, "50%"},  // before the gauge shows
        {0, 1, 2.8f, 2, false, "50%"},  // the gauge is shown, the clear not yet counted
        {0, 1, 3.4f, 2, false, "50%"},  // while the gauge runs
        {0, 3, 3.4f, 0, true, "100%"},  // the box is to open
        {0, 3, 4.1f, 0, true, "100%"},  // while it squeezes
        {0, 3, 4.6f, 0, true, "100%"},  // opened, its reward shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " at " + std::to_string(c.tapAfter));
        SaveRecord(Record(0, 0, {{0, c.cleared}, {1, 0}, {2, 0}, {3, 0}}, 2, c.box));
        RestartGame();
        Solve();
        ASSERT_TRUE(runner().StepUntil([&] { return complete().isShowing; }, 600));
        runner().StepSeconds(c.tapAfter);
        ASSERT_FALSE(Shown(complete().buttonContainer));
        TapObject(complete().object());
        EXPECT_TRUE(Shown(complete().buttonContainer)) << "the buttons come with the tap";
        EXPECT_FALSE(complete().animating());
        EXPECT_EQ(Label(complete().txtBoxProgress), c.gauge);
        EXPECT_EQ(Shown(complete().boxContainer), !c.opens);
        EXPECT_EQ(Shown(complete().rewardContainer), c.opens);
        const int won = complete().hintReward();
        EXPECT_EQ(won > 0, c.opens);
        EXPECT_LE(won, 2);
        EXPECT_EQ(DataManager::Instance().numberOfGameForRewardBox, c.boxAfter);
        EXPECT_EQ(DataManager::Instance().numberOfHint, 2 + won);
        EXPECT_EQ(StoredRecord()["numberOfGameForRewardBox"], c.boxAfter);
        EXPECT_EQ(StoredRecord()["numberOfHint"], 2 + won);

        // What the show would still have done does not come later, and a second tap does nothing.
        TapObject(complete().object());
        runner().StepSeconds(4);
        EXPECT_EQ(DataManager::Instance().numberOfGameForRewardBox, c.boxAfter);
        EXPECT_EQ(DataManager::Instance().numberOfHint, 2 + won);
        EXPECT_EQ(Label(complete().txtBoxProgress), c.gauge);
        EXPECT_FLOAT_EQ(complete().txtBoxProgress->object()->localScale().y, 1) << "no pulse left over";
        EXPECT_TRUE(complete().isShowing) << "the tap chose no button";
    }
}

TEST_F(LevelPlayTest, AGiftLevelOpensTheGiftBoxOnceAndTheHintButtonShowsTheNewStock) {
    SaveRecord(Record(0, 3, {{0, 3}, {1, 0}, {2, 0}, {3, 0}}, 1));
    StartGame();
    DialogController& dialogs = *DialogController::Live();
    runner().StepSeconds(0.55f);
    ASSERT_TRUE(dialogs.IsDialogShowing(DialogType::LevelGift));
    EXPECT_TRUE(hexfill::CommonUtils::IsGiftReceived(0, 3));
    auto* gift = static_cast<GiftDialog*>(dialogs.current.get());
    TapObject(gift->object()->FindChild(std::string("panel/before/") + hexfill::scenes::OPEN_BUTTON));
    TapObject(gift->object()->FindChild(std::string("panel/before/") + hexfill::scenes::OPEN_BUTTON));
    runner().StepSeconds(1.1f);
    ASSERT_TRUE(Shown(gift->after));
    const int n = gift->granted();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 3);
    EXPECT_EQ(DataManager::Instance().numberOfHint, 1 + n) << "a second press while it opens grants nothing";
    EXPECT_EQ(StoredRecord()["numberOfHint"], 1 + n);
    runner().StepSeconds(0.3f);
    TapObject(gift->object()->FindChild(std::string("panel/after/") + hexfill::scenes::COLLECT_BUTTON));
    runner().Step(2);
    EXPECT_FALSE(dialogs.IsDialogShowing());
    EXPECT_EQ(Label(controller().txtHint), std::to_string(1 + n));
    // The dimming goes with the last dialog.
    bool dimmed = false;
    for (engine::Image* img : engine::SceneManager::FindObjectsOfType<engine::Image>())
        if (img->object()->name == "dialogOverlay") dimmed = img->enabled();
    EXPECT_FALSE(dimmed);

    // The same level opened again brings no second gift.
    const engine::Handle<MainController> before = controller().handleAs<MainController>();
    hexfill::CUtils::ReloadScene(false);
    ASSERT_TRUE(runner().StepUntil([&] { return LevelOpen() && !before; }, 120));
    runner().StepSeconds(1);
    EXPECT_FALSE(DialogController::Live()->IsDialogShowing());
    EXPECT_EQ(DataManager::Instance().numberOfHint, 1 + n);
}

TEST_F(LevelPlayTest, TheGiftBoxShowsOneHintOrSeveralAndDrawsEveryNumberOfItsRange) {
    struct Case {
        int minHint, maxHint;
    };
    StartGame();
    engine::Random::Seed(11);  // the same draws on every run: both ends of each range come up in these
    for (const Case& c : {Case{1, 1}, Case{2, 3}}) {
        SCOPED_TRACE(c.minHint);
        std::set<int> drawn;
        for (int opening = 0; opening < 8; ++opening) {
            DialogController& dialogs = *DialogController::Live();
            dialogs.ShowDialog(DialogType::LevelGift, hexfill::DialogShow::REPLACE_CURRENT);
            auto* gift = static_cast<GiftDialog*>(dialogs.current.get());
            gift->minHint = c.minHint;
            gift->maxHint = c.maxHint;
            const int before = DataManager::Instance().numberOfHint;
            runner().Step(20);
            TapObject(gift->object()->FindChild(std::string("panel/before/") + hexfill::scenes::OPEN_BUTTON));
            runner().StepSeconds(1.1f);
            const int n = gift->granted();
            drawn.insert(n);
            EXPECT_EQ(DataManager::Instance().numberOfHint, before + n);
            if (c.maxHint == 1) {
                EXPECT_TRUE(Shown(gift->oneHint));
                EXPECT_FALSE(Shown(gift->multipleHints));
            } else {
                EXPECT_FALSE(Shown(gift->oneHint));
                EXPECT_EQ(Label(gift->multipleHintText),
                          "Congratulations! You got " + std::to_string(n) + " hints");
                EXPECT_EQ(Label(gift->multipleHintNumberText), std::to_string(n) + " x");
            }
            gift->Close();
            runner().Step(2);
        }
        std::set<int> range;
        for (int n = c.minHint; n <= c.maxHint; ++n) range.insert(n);
        EXPECT_EQ(drawn, range) << "every number of the range, both ends included";
    }
}

TEST_F(LevelPlayTest, TheRewardBoxGrantsOneHintOrTwoAndBothComeUp) {
    // Every level a first clear with the gauge at three of four; no level gift in the way.
    for (int level = 0; level < 60; ++level) hexfill::CommonUtils::ReceiveGift(0, level);
    SaveRecord(Record(0, 4, {{0, 4}, {1, 0}, {2, 0}, {3, 0}}, 0, 3));
    StartGame();
    engine::Random::Seed(5);
    std::set<int> won;
    for (int level = 4; level < 12; ++level) {
        if (level > 4) {
            DataManager::Instance().numberOfGameForRewardBox = 3;
            hexfill::CUtils::ReloadScene(false);
            ASSERT_TRUE(runner().StepUntil(
                [&] { return LevelOpen() && MainController::Live()->levelIndex == level; }, 240));
        }
        Solve();
        ASSERT_TRUE(runner().StepUntil([&] { return complete().isShowing; }, 600));
        WaitForButtons();
        ASSERT_TRUE(Shown(complete().rewardContainer));
        won.insert(complete().hintReward());
    }
    EXPECT_EQ(won, (std::set<int>{1, 2}));
}

TEST_F(LevelPlayTest, AGiftRangeOutsideReasonIsTakenInAndAFullStockStaysFull) {
    // The shipped assets with a gift range of the test's own: a negative bottom, a top at the limit.
    const std::filesystem::path assets = dir() / "assets";
    std::filesystem::copy(engine::Resources::AssetsDirectory(), assets,
                          std::filesystem::copy_options::recursive);
    nlohmann::json settings = nlohmann::json::parse(std::ifstream(assets / "settings.json"));
    settings[GiftDialog::MIN_HINT_SETTING] = -3;
    settings[GiftDialog::MAX_HINT_SETTING] = std::numeric_limits<int32_t>::max();
    std::ofstream(assets / "settings.json") << settings.dump();
    engine::Resources::SetAssetsDirectory(assets.string());
    constexpr int32_t TOP = std::numeric_limits<int32_t>::max();
    SaveRecord(Record(0, 5, {{0, 5}, {1, 0}, {2, 0}, {3, 0}}, TOP - 1));
    StartGame();
    DialogController& dialogs = *DialogController::Live();
    dialogs.ShowDialog(DialogType::LevelGift, hexfill::DialogShow::REPLACE_CURRENT);
    auto* gift = static_cast<GiftDialog*>(dialogs.current.get());
    EXPECT_EQ(gift->minHint, 1);
    EXPECT_EQ(gift->maxHint, GiftDialog::MAX_GIFT_HINTS);
    EXPECT_GE(Warnings("giftMinHint"), 1);
    runner().Step(20);
    TapObject(gift->object()->FindChild(std::string("panel/before/") + hexfill::scenes::OPEN_BUTTON));
    runner().StepSeconds(1.1f);
    EXPECT_GE(gift->granted(), 1);
    EXPECT_LE(gift->granted(), GiftDialog::MAX_GIFT_HINTS);
    EXPECT_EQ(DataManager::Instance().numberOfHint, TOP);
    EXPECT_EQ(StoredRecord()["numberOfHint"], TOP);
}

TEST_F(LevelPlayTest, ASelectionOfNoWorldOrAWorldWithoutProgressStillOpensALevel) {
    // A world id the catalogue does not have: the first world, with one line.
    SaveRecord(Record(42, 5, {{0, 2}, {1, 0}, {2, 0}, {3, 0}}));
    StartGame();
    EXPECT_EQ(controller().worldId, 0);
    EXPECT_EQ(controller().levelIndex, 0);
    EXPECT_FALSE(board().slots().empty());
    EXPECT_EQ(Warnings("selected world 42"), 1);

    // A world the record has no entry for (the save was cleared since): the entry is made, and the
    // clear counts in it.
    hexfill::ApplicationController::Instance()->ClearSave();
    DataManager::Instance().selectedWorldId = 1;
    DataManager::Instance().selectedLevelIndex = 0;
    hexfill::CUtils::ReloadScene(false);
    ASSERT_TRUE(runner().StepUntil([] { return LevelOpen() && MainController::Live()->worldId == 1; }, 120));
    EXPECT_EQ(Warnings("no entry for world 1"), 1);
    runner().StepSeconds(3.5f);
    EXPECT_FALSE(controller().handTutorial->object()->activeSelf()) << "the hand is for the first world only";
    Solve();
    ASSERT_EQ(DataManager::Instance().worldDatas.size(), 1u);
    EXPECT_EQ(DataManager::Instance().worldDatas[0].worldId, 1);
    EXPECT_EQ(DataManager::Instance().worldDatas[0].numberOfLevelCleared, 1);
}

TEST_F(LevelPlayTest, HintsAreSpentOneAtATimeAndOnlyWhileThereAreAny) {
    // The button and the H key are two ways to the same stock.
    struct Case {
        const char* how;
        bool key;
    };
    bool first = true;
    for (const Case& c : {Case{"button", false}, Case{"key", true}}) {
        SCOPED_TRACE(c.how);
        SaveRecord(Record(0, 5, {{0, 5}, {1, 0}, {2, 0}, {3, 0}}, 1));
        if (first)
            StartGame();
        else
            RestartGame();
        first = false;
        auto spend = [&] {
            if (c.key)
                runner().KeyPress('h');
            else
                TapObject(controller().btnHint->object());
            runner().Step(2);
        };
        spend();
        EXPECT_EQ(DataManager::Instance().numberOfHint, 0);
        EXPECT_EQ(Label(controller().txtHint), "0");
        EXPECT_FALSE(controller().btnHint->interactable);
        EXPECT_FALSE(board().hintPieces.empty()) << "the board shows where a piece belongs";
        const size_t shown = board().hintPieces.size();
        spend();  // nothing left to spend
        controller().ShowHint();
        EXPECT_EQ(board().hintPieces.size(), shown);
        EXPECT_EQ(DataManager::Instance().numberOfHint, 0);
    }
}

TEST_F(LevelPlayTest, TheBarsSwitchesShowWhatThePauseDialogSwitchedAndTheirFirstTapSwitchesBack) {
    StartGame();
    auto named = [](const std::string& name) -> engine::Object* {
        for (engine::Button* b : engine::SceneManager::FindObjectsOfType<engine::Button>())
            if (b->object()->name == name && b->object()->activeInHierarchy()) return b->object();
        return nullptr;
    };
    engine::Object* barSound = named(hexfill::scenes::PLAY_SOUND_TOGGLE);
    engine::Object* barMusic = named(hexfill::scenes::PLAY_MUSIC_TOGGLE);
    ASSERT_TRUE(barSound && barMusic);
    auto on = [](engine::Object* o) { return o->GetComponent<hexfill::TButton>()->IsOn(); };
    EXPECT_TRUE(on(barSound) && on(barMusic));

    TapObject(named(hexfill::scenes::PAUSE_BUTTON));
    runner().StepSeconds(0.5f);
    ASSERT_TRUE(DialogController::Live()->IsDialogShowing(DialogType::Pause));
    TapObject(named(hexfill::scenes::SOUND_TOGGLE));
    TapObject(named(hexfill::scenes::MUSIC_TOGGLE));
    runner().Step(2);
    EXPECT_FALSE(hexfill::Sound::IsEnabled());
    EXPECT_FALSE(hexfill::Music::IsEnabled());
    EXPECT_FALSE(on(barSound)) << "the bar shows the switch as it is now";
    EXPECT_FALSE(on(barMusic));

    runner().KeyPress(engine::KEY_BACK);
    runner().StepSeconds(0.5f);
    ASSERT_FALSE(DialogController::Live()->IsDialogShowing());
    TapObject(barSound);
    TapObject(barMusic);
    runner().Step(2);
    EXPECT_TRUE(hexfill::Sound::IsEnabled()) << "the first tap switches sound back on";
    EXPECT_TRUE(hexfill::Music::IsEnabled());
    EXPECT_TRUE(on(barSound) && on(barMusic));
}

TEST_F(LevelPlayTest, TheSixthLeaveAsksForARatingAndLaterReloadsTheNextLevel) {
    store().SetInt(hexfill::RateUsManager::COUNTER_KEY, 5);
    SaveRecord(Record(0, 1, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}));
    StartGame();
    Solve();
    WaitForButtons();
    TapObject(NextButton());
    runner().Step(2);
    ASSERT_TRUE(hexfill::AlertPanel::isShowing());
    EXPECT_EQ(controller().levelIndex, 1) << "the scene waits for the answer";
    TapObject(hexfill::AlertPanel::Live()->_buttonCancel->object());
    ASSERT_TRUE(
        runner().StepUntil([] { return LevelOpen() && MainController::Live()->levelIndex == 2; }, 240));
    EXPECT_EQ(store().GetInt(hexfill::RateUsManager::COUNTER_KEY, -5), 0);
}

TEST_F(LevelPlayTest, TheBackKeyOnTheCompletionDialogLeavesOnceForTheNextLevel) {
    SaveRecord(Record(0, 1, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}));
    StartGame();
    Solve();
    WaitForButtons();
    runner().KeyPress(engine::KEY_BACK);
    TapObject(NextButton());  // the button in the same moment
    ASSERT_TRUE(
        runner().StepUntil([] { return LevelOpen() && MainController::Live()->levelIndex == 2; }, 240));
    EXPECT_EQ(store().GetInt(hexfill::RateUsManager::COUNTER_KEY, -5), 1) << "one leave counted";
}

// The save notice's reason, while its banner is up.
std::string NoticeReason() {
    for (engine::Text* t : engine::SceneManager::FindObjectsOfType<engine::Text>())
        if (t->object()->name == "reason" && t->object()->parent() &&
            t->object()->parent()->name == "saveNotice")
            return t->text;
    return "<no notice>";
}

// A disk that fills during play, made by a VFS whose writes fail with SQLITE_FULL: the clear and the
// counters that Next writes are kept for the run, the next level opens, the player is told once, and
// all of it reaches the file when space returns.
TEST_F(LevelPlayTest, ADiskThatFillsDuringPlayNeitherStopsNextNorLosesTheClear) {
    hexfill::test::FailingDiskVfs disk(0);
    SaveRecord(Record(0, 1, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}));
    RestartGame();  // the store now opens through the VFS
    disk.FailWrites(SQLITE_FULL);
    Solve();
    WaitForButtons();
    TapObject(NextButton());
    ASSERT_TRUE(
        runner().StepUntil([] { return LevelOpen() && MainController::Live()->levelIndex == 2; }, 240));
    EXPECT_EQ(NoticeReason(), "The disk is full.");
    EXPECT_EQ(DataManager::Instance().worldDatas[0].numberOfLevelCleared, 2);
    EXPECT_EQ(store().GetInt(hexfill::RateUsManager::COUNTER_KEY, -5), 1);

    disk.FailWrites(0);  // space returns; the next write takes what was kept along
    Solve();
    EXPECT_TRUE(engine::Log::Contains("can be written again"));
    Restart();
    EXPECT_EQ(StoredRecord()["worldDatas"][0]["numberOfLevelCleared"], 3);
    EXPECT_EQ(store().GetInt(hexfill::RateUsManager::COUNTER_KEY, -5), 1)
        << "written while the disk was full";
}

TEST_F(LevelPlayTest, ADayActionFiresOnceADayAtMost) {
    using namespace std::chrono;
    struct Case {
        int interval;
        int daysLater;
        bool fires;
    };
    // A first start fires (no day stored); then, counted from that day:
    const Case cases[] = {{1, 0, false}, {1, 1, true}, {3, 2, false}, {3, 3, true}};
    // The day is taken once for all cases, so a midnight passing during the test cannot shift the
    // distance between two starts.
    const system_clock::time_point today = system_clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.daysLater);
        // The cases share one stored key, named after the action. Setting it to -1 makes the next
        // start count as the first again.
        hexfill::CPrefs::SetInt("day_action_daily", -1);
        int fired = 0;
        // Each call stands for one start of the game on a given day: a new object with its own
        // clock, and one frame in which the action can check the date.
        auto make = [&](int days) {
            engine::Object* o = engine::Object::Create("day");
            auto* action = o->AddComponent<hexfill::DayAction>();
            action->actionName = "daily";
            action->dayInterval = c.interval;
            action->clock = [today, days] { return today + hours(24 * days); };
            action->onActionReached.AddListener([&] { ++fired; });
            runner().Step();
        };
        make(0);
        EXPECT_EQ(fired, 1);
        make(c.daysLater);
        // The action fires again once the full interval has passed: with an interval of 3, two
        // days later the count stays at 1, and three days later it becomes 2.
        EXPECT_EQ(fired, c.fires ? 2 : 1);
    }
    // Noon UTC on the first day of the epoch is still that same date in zones from 12 hours behind
    // to just under 12 hours ahead, so the machine's zone does not change the result within that
    // range.
    EXPECT_EQ(hexfill::DayAction::LocalDayNumber(system_clock::from_time_t(0) + hours(12)), 0);
}

}  // namespace
