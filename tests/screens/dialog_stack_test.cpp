// The dialogs of the play scene as a player meets them: the game started headless the way the app
// starts it, the pause button and the dialogs' buttons tapped with the pointer, the back key pressed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "framework/game_state.h"
#include "framework/music.h"
#include "framework/play_test_support.h"
#include "framework/sound.h"
#include "framework/t_button.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/widgets/button.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "scenes/dialog_templates.h"
#include "scenes/game_setup.h"
#include "scenes/scene_table.h"
#include "screens/dialog_controller.h"
#include "screens/ok_dialog.h"
#include "screens/pause_dialog.h"
#include "screens/quit_game.h"
#include "screens/yes_no_dialog.h"
#include "services/application_controller.h"

namespace {

using engine::Object;
using engine::Vec2;
using hexfill::Dialog;
using hexfill::DialogController;
using hexfill::DialogShow;
using hexfill::DialogType;
using hexfill::Piece;
namespace scenes = hexfill::scenes;

// Something that registered for the back key before any dialog opened: what the key reaches once
// the dialogs have all closed.
class BackKeyCounter : public engine::Component {
  public:
    int presses = 0;
    void OnBack() { ++presses; }
};

// The fixture starts the game on a level file of its own, puts a counter under the back key and
// records the dialog controller's events. Tests then compare three things: the order in `events`,
// the presses that got through to `below`, and the number of back-key registrations against
// `baseline`.
class DialogStackTest : public hexfill::test::StoreAndEngineTest {
  protected:
    // Grows from SetUp to the end of the test and is not cleared in between, so an expectation
    // lists the whole sequence so far.
    std::vector<std::string> events;
    // Owned by the engine through its holder object; the fixture just keeps the address, which
    // stays good over a scene load because the holder is marked to survive it.
    BackKeyCounter* below = nullptr;
    size_t baseline = 0;  // back-key registrations before any dialog opened

    void SetUp() override {
        StoreAndEngineTest::SetUp();
        runner().device().SetScreen(540, 960);
        // A level of the test's own, so that the shipped pack can change.
        const std::filesystem::path file = dir() / "level.json";
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before its path is handed on in the options.
        std::ofstream(file, std::ios::binary)
            << R"({"positions": "0,0|0,1|0,2|0,3|1,0|1,1|1,2|2,1|2,2|3,1|",)"
               R"("pieces": "0,0-0,1-1,0-2,1-2,2|1,2-2,2-3,1-8,3|0,2-0,3-1,1-14,3|"})";
        scenes::GameOptions options;
        options.levelFile = file.string();
        scenes::PrepareGame(options);
        scenes::StartGame(runner().host(), options);
        runner().Step(2);
        // Kept across scene loads, like the application-wide objects that register for the key.
        Object* holder = Object::Create("backKeyCounter");
        Object::DontDestroyOnLoad(holder);
        below = holder->AddComponent<BackKeyCounter>();
        hexfill::ApplicationController* app = hexfill::ApplicationController::Instance();
        ASSERT_NE(app, nullptr);
        app->RegisterBackKeyCallback({below, &BackKeyCounter::OnBack});
        // Taken after the counter has registered, so it includes that entry. A test that ends with
        // this count again has shown that its dialogs left no registration behind.
        baseline = app->backKeyCallbacks().size();
        Record();
    }

    // Writes the controller's events into `events`.
    void Record() {
        controller().onDialogsOpened.AddListener([this] { events.push_back("opened"); });
        controller().onDialogsClosed.AddListener([this] { events.push_back("closed"); });
    }

    static DialogController& controller() { return *DialogController::Live(); }
    // Resolves the handle anew at each call. Tests that look at a dialog after it has closed keep
    // an engine::Handle instead, which turns false once the object is gone, where a plain pointer
    // would dangle.
    static Dialog* current() { return controller().current.get(); }

    // The active object of this name, in the scene or in an open dialog.
    static Object* Named(const std::string& name) {
        // The search goes by graphics, so an object without one is not found. Objects already
        // marked for destruction are passed over, because a closed dialog stays until the end of
        // its frame and its buttons carry the same names as those of a dialog opened right after
        // it.
        for (engine::Graphic* g : engine::SceneManager::FindObjectsOfType<engine::Graphic>())
            if (g->object()->name == name && !g->object()->destroyRequested()) return g->object();
        return nullptr;
    }
    void TapNamed(const std::string& name) {
        Object* o = Named(name);
        // A failed ASSERT leaves just this helper, not the calling test, which goes on with its
        // own expectations.
        ASSERT_NE(o, nullptr) << name;
        runner().Tap(runner().ScreenPositionOf(o));
        runner().Step();
    }
    // A press of the back key, and the rest it takes before the key answers again.
    void PressBack() {
        runner().KeyPress(engine::KEY_BACK);
        runner().StepSeconds(hexfill::ApplicationController::BACK_KEY_COOL_DOWN + 0.05f);
    }
    // Counts from the start of the run, so tests take a reading before an action and compare with
    // that reading plus the clicks they expect.
    int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& play : runner().audio().plays())
            if (play.path.ends_with(clip)) ++n;
        return n;
    }
    // Judged by the image's enabled flag; when no overlay is found at all, the answer is that none
    // is shown.
    static bool OverlayShown() {
        for (auto* img : engine::SceneManager::FindObjectsOfType<engine::Image>())
            if (img->object()->name == scenes::DIALOG_OVERLAY) return img->enabled();
        return false;
    }
    // The true argument takes in inactive objects as well, so a dialog hidden under a stacked one
    // still counts. Those marked for destruction do not, even before their frame has ended.
    static int LiveDialogs() {
        int n = 0;
        // The completion dialog belongs to the play scene itself, hidden until a level is complete.
        for (Dialog* d : engine::SceneManager::FindObjectsOfType<Dialog>(true))
            n += !d->object()->destroyRequested() && d->dialogType != DialogType::Complete;
        return n;
    }
    static hexfill::TileRegion& board() { return *hexfill::TileRegion::Live(); }

    // Drags a piece from the tray onto its own place on the board, as a player would.
    void PlaceOnBoard(Piece& p) {
        const Vec2 at = runner().ScreenOfWorld(p.tileCenter()->object()->position());
        runner().PointerDown(at);
        // Six frames with the pointer held still let the piece lift before it is moved.
        runner().Step(6);
        // Solves for where the pointer must be let go, taking a dragged piece to sit at
        // beginPosition + (pointer - beginTouchPosition) + upDelta. On one axis, with a slot at 3,
        // a start at 1, a touch at 1.2 and a lift of 0.5, the pointer must reach 3 - 1 - 0.5 + 1.2
        // = 2.7; the piece is then at 1 + 1.5 + 0.5 = 3.
        const engine::Vec3 target = board().SlotAt(p.center)->object()->position() - p.beginPosition -
                                    p.upDelta + p.beginTouchPosition;
        const Vec2 to = runner().ScreenOfWorld(target);
        // One move a frame, at 1/8, 2/8 and so on up to 8/8, so the drag passes through points
        // between the ends and its last move is exactly at the release point.
        for (int i = 1; i <= 8; ++i) {
            const float t = float(i) / 8;
            runner().PointerMove({engine::Lerp(at.x, to.x, t), engine::Lerp(at.y, to.y, t)});
            runner().Step();
        }
        runner().PointerUp(to);
        // Gives the dropped piece time to settle; callers check its status after this.
        runner().StepSeconds(1);
    }
};

TEST_F(DialogStackTest, ThePauseButtonOpensThePauseDialogOverTheBoardAndTheBackKeyClosesIt) {
    EXPECT_FALSE(OverlayShown());
    const int clicks = Plays("button.wav");
    TapNamed(scenes::PAUSE_BUTTON);
    // The cast checks the class of the dialog that was made, the next line the kind it reports; a
    // wrong template could satisfy one and not the other.
    ASSERT_NE(dynamic_cast<hexfill::PauseDialog*>(current()), nullptr);
    EXPECT_EQ(current()->dialogType, DialogType::Pause);
    EXPECT_TRUE(current()->IsShowing());
    EXPECT_TRUE(current()->object()->activeInHierarchy());
    EXPECT_EQ(Plays("button.wav"), clicks + 1);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(events, (std::vector<std::string>{"opened"}));
    auto* title = current()->title->GetComponent<engine::Text>();
    EXPECT_EQ(title->text, "Paused");

    // The overlay takes the touch: a piece under it does not lift.
    Piece& p = *board().pieces.front().get();
    runner().Tap(runner().ScreenOfWorld(p.tileCenter()->object()->position()));
    // The same wait that lifts a piece in PlaceOnBoard, so a touch that had got through would have
    // had its time to show.
    runner().Step(6);
    EXPECT_EQ(p.status, Piece::Status::OnBottom);

    // Taken while the dialog is open, since the controller's own `current` no longer leads to it
    // after the close.
    const engine::Handle<Dialog> shown = controller().current;
    PressBack();
    EXPECT_FALSE(controller().IsDialogShowing());
    EXPECT_TRUE(controller().dialogs.empty());
    EXPECT_FALSE(shown) << "the closed dialog's object is destroyed at the end of its frame";
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_EQ(below->presses, 0) << "the dialog took the back key, not what registered before it";
    // With the dialog's registration gone, the same key now reaches the counter: 0 presses before,
    // 1 after.
    PressBack();
    EXPECT_EQ(below->presses, 1);
}

TEST_F(DialogStackTest, ReplaySendsEveryPieceHomeAndClosesTheDialog) {
    Piece& first = *board().pieces.at(0).get();
    Piece& second = *board().pieces.at(1).get();
    PlaceOnBoard(first);
    PlaceOnBoard(second);
    ASSERT_EQ(first.status, Piece::Status::OnBoard);
    ASSERT_EQ(second.status, Piece::Status::OnBoard);
    // Set to false by hand so that the check for true after the replay shows that the replay
    // button switched it back.
    hexfill::GameState::canPlay = false;

    TapNamed(scenes::PAUSE_BUTTON);
    // Read after the pause button's tap, which makes a click of its own; the difference is then
    // the replay button's alone.
    const int clicks = Plays("button.wav");
    TapNamed(scenes::REPLAY_BUTTON);
    EXPECT_FALSE(controller().IsDialogShowing());
    EXPECT_EQ(Plays("button.wav"), clicks + 1);
    EXPECT_EQ(Plays("replay.wav"), 1);
    EXPECT_TRUE(hexfill::GameState::canPlay);
    // The pieces travel home over some frames, so their status is checked after this wait and not
    // right after the tap.
    runner().StepSeconds(2);
    for (const auto& piece : board().pieces) EXPECT_EQ(piece->status, Piece::Status::OnBottom);
    EXPECT_TRUE(board().GetTileOnBoard().empty());
    EXPECT_FALSE(OverlayShown());
}

TEST_F(DialogStackTest, PausingAgainReplacesThePauseDialogWithAFreshOne) {
    TapNamed(scenes::PAUSE_BUTTON);
    const engine::Handle<Dialog> first = controller().current;
    // The button lies under the overlay now; the game's code may still show the pause dialog.
    Named(scenes::PAUSE_BUTTON)->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(controller().current);
    // Both dialogs still exist at this point, the old one until its frame ends, so different
    // addresses do mean different objects. After the step below, a new object could reuse an old
    // address and the comparison would prove nothing.
    EXPECT_NE(controller().current.get(), first.get());
    EXPECT_FALSE(first->IsShowing());
    EXPECT_EQ(controller().dialogs.size(), 1u);
    // A stack of one: the old one's closing empties it before the new one opens.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed", "opened"}));
    runner().Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(LiveDialogs(), 1);
    EXPECT_TRUE(OverlayShown());
}

// The overload taking a plain number refuses when a dialog is open, unlike the one taking a
// DialogShow mode, with which the other tests replace or stack.
TEST_F(DialogStackTest, AKindGivenAsANumberIsNotShownOverAnOpenDialog) {
    controller().ShowDialog(int(DialogType::Pause));
    const engine::Handle<Dialog> open = controller().current;
    ASSERT_TRUE(open);
    controller().ShowDialog(int(DialogType::Ok));
    EXPECT_EQ(controller().current.get(), open.get());
    EXPECT_EQ(controller().dialogs.size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"opened"}));
    // After the frame the pause dialog is the one left. A refused copy that was merely hidden
    // would make the count 2, since LiveDialogs looks at inactive objects too.
    runner().Step();
    EXPECT_EQ(LiveDialogs(), 1) << "the refused copy is destroyed";
}

TEST_F(DialogStackTest, AStackedDialogShowsAgainWhenTheOneAboveCloses) {
    controller().ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
    const engine::Handle<Dialog> lower = controller().current;
    controller().ShowOkDialog("Note", "Stacked", nullptr, DialogShow::STACK);
    const engine::Handle<Dialog> upper = controller().current;
    ASSERT_NE(upper.get(), lower.get());
    // Stacking hides the lower dialog and makes its object inactive, but it keeps its place in
    // `dialogs`, which is how it can come back when the upper one closes.
    EXPECT_FALSE(lower->IsShowing());
    EXPECT_FALSE(lower->object()->activeSelf());
    EXPECT_EQ(controller().dialogs.size(), 2u);

    runner().Step();
    TapNamed(scenes::OK_BUTTON);
    EXPECT_EQ(controller().current.get(), lower.get());
    EXPECT_TRUE(lower->IsShowing());
    EXPECT_TRUE(lower->object()->activeSelf());
    EXPECT_EQ(controller().dialogs.size(), 1u);
    EXPECT_TRUE(OverlayShown());
    // The re-show counts as an opening; nothing closed the stack yet.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "opened", "opened"}));

    PressBack();
    EXPECT_FALSE(controller().IsDialogShowing());
    // Closing the upper dialog added no "closed", because the lower one was shown in its place.
    // The event comes when the last dialog goes, so the list reads three openings and one closing.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "opened", "opened", "closed"}));
    EXPECT_FALSE(OverlayShown());
}

// Three presses are followed down the stack: the first closes the yes/no dialog, the second the
// pause dialog, and the third gets through to the counter.
TEST_F(DialogStackTest, TheBackKeyClosesOnlyTheTopDialog) {
    controller().ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
    const engine::Handle<Dialog> lower = controller().current;
    controller().ShowYesNoDialog("Sure?", "Really", nullptr, nullptr, DialogShow::STACK);
    const engine::Handle<Dialog> upper = controller().current;
    runner().Step();

    PressBack();
    EXPECT_FALSE(upper);
    EXPECT_EQ(controller().current.get(), lower.get());
    EXPECT_TRUE(lower->IsShowing());
    EXPECT_EQ(below->presses, 0);

    PressBack();
    EXPECT_FALSE(controller().IsDialogShowing());
    EXPECT_EQ(below->presses, 0);

    // The dialog shown twice left no second entry behind: the next press reaches what was there first.
    PressBack();
    EXPECT_EQ(below->presses, 1);
    // The lower dialog was shown twice, first on opening and again when uncovered. Had each
    // showing added a registration and the closing removed one, this would be baseline + 1.
    EXPECT_EQ(hexfill::ApplicationController::Instance()->backKeyCallbacks().size(), baseline);
}

TEST_F(DialogStackTest, TheAnswerButtonsRunTheirAnswersClickAndClose) {
    struct Case {
        const char* what;
        DialogType type;
        const char* button;
        int clicks;  // of the button sound
        const char* answer;
    };
    const std::vector<Case> cases = {
        {"yes", DialogType::YesNo, scenes::YES_BUTTON, 1, "yes"},
        {"no", DialogType::YesNo, scenes::NO_BUTTON, 1, "no"},
        {"ok clicks before and after its answer", DialogType::Ok, scenes::OK_BUTTON, 2, "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> answers;
        // Makes a callback that notes its label. It refers to this round's `answers`, so the
        // dialog holding it must be closed before the round ends, which the last check of the loop
        // confirms. The label pointer is copied and points to a string literal, so it outlives the
        // callback.
        auto answer = [&answers](const char* a) {
            return engine::Callback<>([&answers, a] { answers.push_back(a); });
        };
        if (c.type == DialogType::YesNo)
            controller().ShowYesNoDialog("Title", "Content", answer("yes"), answer("no"),
                                         DialogShow::REPLACE_CURRENT);
        else
            controller().ShowOkDialog("Title", "Content", answer("ok"), DialogShow::REPLACE_CURRENT);
        ASSERT_TRUE(controller().current);
        EXPECT_EQ(controller().current->title->GetComponent<engine::Text>()->text, "Title");
        EXPECT_EQ(controller().current->message->GetComponent<engine::Text>()->text, "Content");
        runner().Step();

        const int before = Plays("button.wav");
        TapNamed(c.button);
        // The whole list is compared, so a yes that also ran the no answer, or an answer run
        // twice, would fail.
        EXPECT_EQ(answers, (std::vector<std::string>{c.answer}));
        EXPECT_EQ(Plays("button.wav"), before + c.clicks);
        EXPECT_FALSE(controller().IsDialogShowing());
    }
}

TEST_F(DialogStackTest, ClosingTwiceInOneFrameIsHarmless) {
    TapNamed(scenes::PAUSE_BUTTON);
    const engine::Handle<Dialog> shown = controller().current;
    // Looked up before the first close, because Named passes over objects marked for destruction.
    // The pointer may be used until the step below, which ends the frame and destroys the button.
    engine::Button* close = Named(scenes::CLOSE_BUTTON)->GetComponent<engine::Button>();
    // Drops what was logged earlier, so that the check for errors covers the three closings alone.
    engine::Log::Clear();
    // The back key's closing, then the close button, then the code of a dialog closing itself.
    shown->Close();
    close->Click();
    shown->Close();
    runner().Step();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(controller().IsDialogShowing());
    // Three requests to close give a single "closed": the repeats change neither the events nor
    // the registrations.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_EQ(engine::Log::Texts(engine::LogLevel::Error), std::vector<std::string>{});
    EXPECT_EQ(hexfill::ApplicationController::Instance()->backKeyCallbacks().size(), baseline);
    PressBack();
    EXPECT_EQ(below->presses, 1);
}

TEST_F(DialogStackTest, ThePauseDialogsSwitchesTurnSoundAndMusicOff) {
    // These are asserted because the switches flip whatever state they find; starting from off,
    // the expectations below would all be reversed.
    ASSERT_TRUE(hexfill::Sound::IsEnabled());
    ASSERT_TRUE(hexfill::Music::IsEnabled());
    TapNamed(scenes::PAUSE_BUTTON);
    runner().StepSeconds(0.3f);
    TapNamed(scenes::SOUND_TOGGLE);
    EXPECT_FALSE(hexfill::Sound::IsEnabled());
    TapNamed(scenes::MUSIC_TOGGLE);
    EXPECT_FALSE(hexfill::Music::IsEnabled());
    EXPECT_TRUE(controller().IsDialogShowing()) << "the switches leave the dialog open";
    // The sound is flipped twice and ends on, the music once and ends off. With the two left in
    // different states, the new dialog checked below cannot pass by showing both on or both off.
    TapNamed(scenes::SOUND_TOGGLE);
    EXPECT_TRUE(hexfill::Sound::IsEnabled());

    // A fresh pause dialog shows the stored switches.
    TapNamed(scenes::CLOSE_BUTTON);
    TapNamed(scenes::PAUSE_BUTTON);
    runner().Step();
    EXPECT_TRUE(Named(scenes::SOUND_TOGGLE)->GetComponent<hexfill::TButton>()->IsOn());
    EXPECT_FALSE(Named(scenes::MUSIC_TOGGLE)->GetComponent<hexfill::TButton>()->IsOn());
}

TEST_F(DialogStackTest, ADialogOverAnotherAndTheOneBelowClosingInOneFrameLeaveTheBoardLive) {
    TapNamed(scenes::PAUSE_BUTTON);
    const engine::Handle<Dialog> lower = controller().current;
    controller().ShowOkDialog("Note", "Over the pause", nullptr, DialogShow::OVER_CURRENT);
    const engine::Handle<Dialog> upper = controller().current;
    runner().Step();
    // OVER_CURRENT leaves the dialog below showing, where STACK would have hidden it. That is what
    // makes it possible for both to be closed in the same frame.
    ASSERT_TRUE(lower->IsShowing());
    // The one below first (its close button under the other), then the one on top.
    lower->Close();
    upper->Close();
    runner().Step();
    EXPECT_FALSE(controller().IsDialogShowing());
    EXPECT_TRUE(controller().dialogs.empty());
    EXPECT_EQ(LiveDialogs(), 0) << "the closed one below is not shown again";
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "opened", "closed"}));
    EXPECT_EQ(hexfill::ApplicationController::Instance()->backKeyCallbacks().size(), baseline);

    // The board takes the touch again: a piece lifts.
    Piece& p = *board().pieces.front().get();
    // The pointer is held down here, not tapped, so after six frames the piece is still in the
    // drag.
    runner().PointerDown(runner().ScreenOfWorld(p.tileCenter()->object()->position()));
    runner().Step(6);
    EXPECT_EQ(p.status, Piece::Status::Dragging);
}

TEST_F(DialogStackTest, TheQuitDialogsYesQuitsTheGame) {
    ASSERT_NE(hexfill::QuitGame::Live(), nullptr);
    hexfill::QuitGame::Live()->ShowConfirmDialog();
    ASSERT_TRUE(controller().IsDialogShowing(DialogType::QuitGame));
    EXPECT_EQ(current()->title->GetComponent<engine::Text>()->text, "Warning");
    runner().Step();
    // The no answer goes first, while no quit has been requested; the request is a lasting flag,
    // and after a yes this check could not tell the two buttons apart.
    TapNamed(scenes::NO_BUTTON);
    EXPECT_FALSE(controller().IsDialogShowing());
    EXPECT_FALSE(runner().host().QuitRequested());

    // The no button closed the first dialog, so the question has to be asked again before yes can
    // be tapped.
    hexfill::QuitGame::Live()->ShowConfirmDialog();
    runner().Step();
    TapNamed(scenes::YES_BUTTON);
    EXPECT_TRUE(runner().host().QuitRequested());
}

TEST_F(DialogStackTest, ALoadedSceneStartsWithoutDialogsAndTheBackKeyReachesWhatWasBelow) {
    TapNamed(scenes::PAUSE_BUTTON);
    ASSERT_TRUE(OverlayShown());
    engine::SceneManager::LoadScene(scenes::PLAY_SCENE);
    runner().Step(2);
    // Asserted first because controller() dereferences the live controller without a check of its
    // own.
    ASSERT_NE(DialogController::Live(), nullptr);
    EXPECT_FALSE(controller().IsDialogShowing());
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(LiveDialogs(), 0);
    // The dialog that went with the old scene took its back-key entry along.
    PressBack();
    // Exactly one press shows two things: the counter came through the load with its registration,
    // and no entry of the old pause dialog stood above it to take the key.
    EXPECT_EQ(below->presses, 1);
}

}  // namespace
