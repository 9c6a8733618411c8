// Presses a thumb makes beside what it aims at, written as a recording and replayed into the real
// play scene: a press just outside a tray piece's drawn cells picks the piece up, the nearest piece
// wins between two, a press beside a switch switches it, and a press farther than 48 dp from
// everything does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/sound.h"
#include "platform/engine/input/input_recording.h"
#include "platform/engine/input/input_replay.h"
#include "platform/engine/objects/engine.h"
#include "platform/headless/headless_replay.h"
#include "play/play_fixture.h"
#include "puzzle/board_assets.h"

namespace hexfill::test {
namespace {

using engine::PointerPhase;
using engine::Vec2;
using engine::Vec3;

// Two upright pairs of cells in the tray, two tray columns apart.
constexpr const char* LEVEL = R"({"positions": "0,0|0,1|1,0|1,1|", "pieces": "0,0-0,1-5,2|1,0-1,1-8,2|"})";

class TouchReachTest : public PlayTest {
  protected:
    void StartLevel() {
        const std::filesystem::path file = dir() / "level.json";
        std::ofstream(file, std::ios::binary) << LEVEL;
        scenes::GameOptions options;
        options.levelFile = file.string();
        scenes::PrepareGame(options);
        scenes::StartGame(runner().host(), options);
        ASSERT_TRUE(runner().StepUntil([] { return LevelOpen(); }, 600));
    }
    Piece& PieceAt(size_t i) { return *board().pieces.at(i).get(); }

    // Screen pixels (origin lower left) per world unit; a dp is a pixel at the headless density.
    float PixelsPerUnit() {
        return runner().ScreenOfWorld({1, 0, 0}).x - runner().ScreenOfWorld({0, 0, 0}).x;
    }
    // A piece's drawn extent on the screen, its hexagons' corners included.
    struct Extent {
        float left, right, bottom, top;
    };
    Extent DrawnExtent(const Piece& p) {
        Extent e{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
        for (const auto& t : p.tiles) {
            const engine::Object* o = t->object();
            const Vec2 c = runner().ScreenOfWorld(o->position());
            const float hw = WIDTH / 2 * o->lossyScale().x * PixelsPerUnit();
            const float hh = HEIGHT / 2 * o->lossyScale().y * PixelsPerUnit();
            e = {std::min(e.left, c.x - hw), std::max(e.right, c.x + hw), std::min(e.bottom, c.y - hh),
                 std::max(e.top, c.y + hh)};
        }
        return e;
    }

    // Plays a press, a drag when it lifts a piece that is to go home, and a release into the live
    // run, writing each event down at the frame it reaches the game; then replays that recording from
    // the start of a fresh run, where the test looks at what it did.
    void RecordAndReplay(Vec2 down, bool dragHome) {
        std::string recording;
        const engine::Vec2i screen = runner().device().ScreenSize();
        auto post = [&](PointerPhase phase, Vec2 at) {
            const double t = double(runner().engine().clock().frame) * double(runner().fixedStep());
            recording += engine::FormatRecordedLine(engine::RecordPointer(t, {phase, at}, screen)) + "\n";
            runner().host().PostPointer({phase, at});
        };
        Restart();
        Prepare();
        StartLevel();
        post(PointerPhase::Down, down);
        runner().Step(6);
        Vec2 to = down;
        if (dragHome) {
            // The pointer moves as far as the lifted anchor has to go to stand on its home cell.
            const Piece& p = PieceAt(0);
            const Vec3 home = board().SlotAt(p.center)->object()->position();
            to = runner().ScreenOfWorld(home - p.beginPosition - p.upDelta + p.beginTouchPosition);
            for (int i = 1; i <= 8; ++i) {
                const float f = float(i) / 8;
                post(PointerPhase::Move, {engine::Lerp(down.x, to.x, f), engine::Lerp(down.y, to.y, f)});
                runner().Step();
            }
        }
        post(PointerPhase::Up, to);
        runner().Step();

        Restart();
        Prepare();
        StartLevel();
        soundBefore = Sound::IsEnabled();
        engine::InputReplay replay(engine::ParseRecording(recording, "reach.jsonl"));
        engine::StepReplaying(runner(), replay, engine::FramesToFinish(runner(), replay) + 60);
        ASSERT_TRUE(replay.Finished());
    }
    bool soundBefore = false;

    // The pieces a press went to: a press sets where the pointer went down.
    std::vector<int> Pressed() {
        std::vector<int> out;
        for (size_t i = 0; i < board().pieces.size(); ++i)
            if (!(PieceAt(i).beginTouchPosition == Vec3{})) out.push_back(int(i));
        return out;
    }
};

TEST_F(TouchReachTest, PressesBesideWhatIsDrawnReachTheNearestPieceOrSwitchWithin48Dp) {
    StartLevel();
    ASSERT_GT(BoardAssets::Live()->scale, 1) << "the small level is drawn larger";
    const Extent a = DrawnExtent(PieceAt(0)), b = DrawnExtent(PieceAt(1));
    ASSERT_LT(a.right, b.left) << "the pieces stand apart";
    const float gap = b.left - a.right;
    ASSERT_GT(gap, 10) << "room to press between them";
    const float midY = (b.bottom + b.top) / 2;
    const engine::Object* sound = nullptr;
    for (const auto& root : engine::SceneManager::GetActiveScene().roots())
        if (!sound) sound = root->FindChild(scenes::PLAY_SOUND_TOGGLE);
    ASSERT_NE(sound, nullptr);
    const Vec2 soundAt = runner().ScreenOfWorld(sound->position());
    const float soundRadius = sound->rectSize().y / 2 * sound->lossyScale().y * PixelsPerUnit();

    struct Case {
        const char* name;
        Vec2 down;
        int lifted;  // the piece the press picked up, -1 for none
        bool dragHome, soundSwitched;
    };
    const Case cases[] = {
        {"20 dp below piece 0's lowest cell, dragged home",
         {(a.left + a.right) / 2, a.bottom - 20},
         0,
         true,
         false},
        {"in the gap, nearer piece 1", {b.left - gap * 0.3f, midY}, 1, false, false},
        {"in the gap, nearer piece 0", {a.right + gap * 0.3f, midY}, 0, false, false},
        {"30 dp below the sound switch", {soundAt.x, soundAt.y - soundRadius - 30}, -1, false, true},
        {"60 dp below piece 0: out of reach", {(a.left + a.right) / 2, a.bottom - 60}, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordAndReplay(c.down, c.dragHome);
        EXPECT_EQ(Pressed(), c.lifted < 0 ? std::vector<int>{} : std::vector<int>{c.lifted});
        if (c.dragHome) {
            EXPECT_EQ(PieceAt(0).status, Piece::Status::OnBoard) << "the drag from beside it lands it";
        } else if (c.lifted >= 0) {
            EXPECT_EQ(PieceAt(size_t(c.lifted)).status, Piece::Status::OnBottom) << "let go where it was";
        }
        EXPECT_EQ(Sound::IsEnabled() != soundBefore, c.soundSwitched);
    }
}

}  // namespace
}  // namespace hexfill::test
