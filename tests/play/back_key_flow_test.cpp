// The back key, the quit warning and the completion flow as a quick player meets them, in the real
// play scene started headless as the game starts it: a press goes to what is on top of the screen
// and to nothing else, and a finished board can no longer be paused or replayed.
#include <gtest/gtest.h>

#include <string>

#include "framework/c_utils.h"
#include "play/play_fixture.h"
#include "scenes/dialog_templates.h"
#include "scenes/play_scene.h"
#include "services/alert_panel.h"
#include "services/application_controller.h"

namespace {

using hexfill::AlertPanel;
using hexfill::ApplicationController;
using hexfill::DialogController;
using hexfill::DialogType;
using hexfill::MainController;
using hexfill::Piece;

class BackKeyFlowTest : public hexfill::test::PlayTest {
  protected:
    // A press of the back key and the rest it takes before the key answers again.
    void PressBack() {
        runner().KeyPress(engine::KEY_BACK);
        runner().StepSeconds(ApplicationController::BACK_KEY_COOL_DOWN + 0.05f);
    }
    static size_t Registered() { return ApplicationController::Live()->backKeyCallbacks().size(); }
    static engine::Object* Control(const std::string& name) {
        for (engine::Button* b : engine::SceneManager::FindObjectsOfType<engine::Button>())
            if (b->object()->name == name && !b->object()->destroyRequested()) return b->object();
        return nullptr;
    }
    // Steps until the next level of this index is open and the screen is live.
    bool AwaitLevel(int levelIndex) {
        return runner().StepUntil(
            [levelIndex] { return LevelOpen() && MainController::Live()->levelIndex == levelIndex; }, 240);
    }
    static void ExpectOnlyTheQuitWarningRegistered() {
        EXPECT_FALSE(AlertPanel::isShowing());
        EXPECT_EQ(Registered(), 1u) << "the quit warning alone lies on the stack";
    }
};

TEST_F(BackKeyFlowTest, TheQuitWarningStaysOnTopOfADialogThatOpensUnderIt) {
    // The gift box comes half a second into a gift level, with the warning already up.
    SaveRecord(Record(0, 3, {{0, 3}, {1, 0}, {2, 0}, {3, 0}}));
    StartGame();
    PressBack();
    ASSERT_TRUE(AlertPanel::isShowing());
    runner().StepSeconds(0.6f);
    DialogController& dialogs = *DialogController::Live();
    ASSERT_TRUE(dialogs.IsDialogShowing(DialogType::LevelGift));
    PressBack();
    EXPECT_FALSE(AlertPanel::isShowing()) << "the warning, drawn above the gift box, answers first";
    EXPECT_TRUE(dialogs.IsDialogShowing(DialogType::LevelGift));
    PressBack();
    EXPECT_FALSE(dialogs.IsDialogShowing());
    ExpectOnlyTheQuitWarningRegistered();

    // The completion dialog after a quick solve, with the warning asked for on the finished board.
    SaveRecord(Record(0, 1, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}));
    RestartGame();
    Solve();
    PressBack();
    ASSERT_TRUE(AlertPanel::isShowing());
    ASSERT_TRUE(runner().StepUntil([&] { return complete().isShowing; }, 600));
    PressBack();
    EXPECT_FALSE(AlertPanel::isShowing());
    EXPECT_TRUE(complete().isShowing);
    runner().StepSeconds(1);
    EXPECT_EQ(controller().levelIndex, 1) << "the completion dialog did not leave for the next level";
}

TEST_F(BackKeyFlowTest, ABackPressAsNextIsTappedReachesNothingBeneathTheCompletionDialog) {
    struct Case {
        const char* what;
        int level;       // none of them, nor the one after, a gift level
        bool sameFrame;  // else a few frames into the fade after the tap
    };
    bool first = true;
    for (const Case c :
         {Case{"released in the frame of the tap", 1, true}, Case{"during the fade", 5, false}}) {
        SCOPED_TRACE(c.what);
        SaveRecord(Record(0, c.level, {{0, c.level}, {1, 0}, {2, 0}, {3, 0}}));
        if (first)
            StartGame();
        else
            RestartGame();
        first = false;
        Solve();
        WaitForButtons();
        const engine::Vec2 at = runner().ScreenPositionOf(NextButton());
        if (c.sameFrame) {
            runner().KeyDown(engine::KEY_BACK);
            runner().PointerDown(at);
            runner().Step();
            runner().KeyUp(engine::KEY_BACK);
            runner().PointerUp(at);
            runner().Step();
        } else {
            runner().Tap(at);
            runner().Step(5);
            runner().KeyPress(engine::KEY_BACK);
        }
        ASSERT_TRUE(AwaitLevel(c.level + 1));
        ExpectOnlyTheQuitWarningRegistered();
        // The key works on the new level as ever.
        PressBack();
        EXPECT_TRUE(AlertPanel::isShowing());
    }
}

TEST_F(BackKeyFlowTest, ASceneChangeTakesTheQuitWarningAlong) {
    StartGame();
    PressBack();
    ASSERT_TRUE(AlertPanel::isShowing());
    const engine::Handle<MainController> before = controller().handleAs<MainController>();
    hexfill::CUtils::ReloadScene(true);
    ASSERT_TRUE(runner().StepUntil([&] { return LevelOpen() && !before; }, 240));
    ExpectOnlyTheQuitWarningRegistered();
    PressBack();
    EXPECT_TRUE(AlertPanel::isShowing());
    PressBack();
    EXPECT_FALSE(AlertPanel::isShowing());
}

TEST_F(BackKeyFlowTest, AFinishedBoardCanNeitherBePausedNorReplayed) {
    SaveRecord(Record(0, 1, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}));
    StartGame();
    Solve();
    // Within the pause before the completion dialog.
    TapObject(Control(hexfill::scenes::PAUSE_BUTTON));
    runner().Step();
    EXPECT_FALSE(DialogController::Live()->IsDialogShowing());
    TapObject(Control(hexfill::scenes::PLAY_REPLAY_BUTTON));
    controller().Replay();  // the pause dialog's replay, had it been opened before the last piece landed
    runner().StepSeconds(0.5f);
    EXPECT_FALSE(hexfill::GameState::canPlay);
    for (const engine::Handle<Piece>& p : board().pieces) EXPECT_EQ(p->status, Piece::Status::OnBoard);
    ASSERT_TRUE(runner().StepUntil([&] { return complete().isShowing; }, 600));
    for (const engine::Handle<Piece>& p : board().pieces) EXPECT_EQ(p->status, Piece::Status::OnBoard);
}

}  // namespace
