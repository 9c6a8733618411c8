// A player's drag onto the board of the real play scene, written as a recording and replayed: in the
// headless runner (at the recording's size and at twice it), and by the built game in a screenshot
// run, which records it again. And what the game and the headless runner say about a recording they
// cannot replay.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/run_program.h"
#include "framework/common_utils.h"
#include "framework/game_state.h"
#include "framework/play_test_support.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/input/input_recording.h"
#include "platform/engine/input/input_replay.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"
#include "platform/headless/headless_replay.h"
#include "platform/store/key_value_store.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "scenes/game_setup.h"

namespace {

namespace fs = std::filesystem;
using engine::PointerPhase;
using engine::Vec2;
using engine::Vec3;
using hexfill::Piece;
using hexfill::TileRegion;
using Result = hexfill::testing_support::ProgramResult;

// A level of the test's own, so that the shipped pack can change: 40 cells, a stone, ten pieces.
constexpr const char* LEVEL =
    R"({"positions": "0,2|0,3|0,4|0,5|1,0|1,1|1,2|1,3|1,4|1,5|2,0|2,1|2,2|2,3|2,4|2,5|2,6|3,0|3,1|3,2|3,3,s|3,4|3,5|3,6|4,0|4,1|4,2|4,3|4,4|4,5|4,6|5,0|5,1|5,2|5,3|5,4|5,5|6,2|6,3|6,4|6,5|",)"
    R"("pieces": "1,5-2,4-2,5-2,6-3,4-3,6-0,2|0,2-1,0-1,1-1,2-2,2-3,1-0,6|0,3-0,4-0,5-1,4-4,0|2,0-2,1-3,0-4,0-5,0-5,3|)"
    R"(5,3-6,3-6,4-6,6|1,3-2,3-3,2-4,3-4,4-7,1|5,4-5,5-6,5-9,5|7,2-7,3-8,4-9,4-11,3-r|4,1-4,2-5,1-5,2-6,2-12,0|)"
    R"(3,5-4,5-4,6-13,3|"})";
// Frames for a piece's flight onto the board to end after its release.
constexpr int LANDING_FRAMES = 40;

class InputReplayTest : public hexfill::test::StoreAndEngineTest {
  protected:
    void StartPlay(int width, int height) {
        runner().device().SetScreen(width, height);
        hexfill::scenes::GameOptions options;
        options.levelFile = Write("level.json", LEVEL).string();
        hexfill::scenes::PrepareGame(options);
        hexfill::scenes::StartGame(runner().host(), options);
    }

    static Piece& FirstPiece() { return *TileRegion::Live()->pieces.at(0).get(); }
    static Vec2 Screen(Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world); }
    static int Moves() {
        return hexfill::CommonUtils::GetNumMoves(hexfill::GameState::chosenWorld,
                                                 hexfill::GameState::chosenLevel);
    }

    // Plays the drag of the first piece onto its home cells at 540 x 960 as a player would, writing
    // each event as the recording's line at the frame it reaches the game. Played on a store of its
    // own, so the replays start from a board nobody has touched.
    std::string RecordADrag() {
        engine::KeyValueStore::SetCurrent(engine::KeyValueStore::Open((dir() / "recording.sqlite").string()));
        StartPlay(engine::RECORDING_WIDTH, engine::RECORDING_HEIGHT);
        std::string recording;
        auto post = [&](PointerPhase phase, Vec2 at) {
            const double t = double(runner().engine().clock().frame) * double(runner().fixedStep());
            const engine::PointerEvent e{phase, at};
            recording +=
                engine::FormatRecordedLine(engine::RecordPointer(t, e, runner().device().ScreenSize()));
            recording += "\n";
            runner().host().PostPointer(e);
        };
        runner().Step(3);
        Piece& p = FirstPiece();
        post(PointerPhase::Down, Screen(p.tileCenter()->object()->position()));
        runner().Step(6);
        const Vec3 home = TileRegion::Live()->SlotAt(p.center)->object()->position();
        const Vec2 from = Screen(p.beginTouchPosition);
        const Vec2 to = Screen(home - p.beginPosition - p.upDelta + p.beginTouchPosition);
        for (int i = 1; i <= 8; ++i) {
            const float f = float(i) / 8;
            post(PointerPhase::Move, {engine::Lerp(from.x, to.x, f), engine::Lerp(from.y, to.y, f)});
            runner().Step();
        }
        post(PointerPhase::Up, to);
        runner().Step(LANDING_FRAMES);
        EXPECT_EQ(p.status, Piece::Status::OnBoard) << "the drag itself missed the board";
        EXPECT_EQ(Moves(), 1);
        Restart();  // back on the test's own, untouched store
        return recording;
    }

    fs::path Write(const std::string& name, const std::string& content) {
        const fs::path path = dir() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    Result RunGame(const std::vector<std::string>& args) {
        return hexfill::testing_support::RunProgram(HEXFILL_GAME, args, dir(),
                                                    {{"SDL_VIDEODRIVER", "offscreen"},
                                                     {"SDL_AUDIODRIVER", "dummy"},
                                                     {"HEXFILL_DATA_DIR", (dir() / "game-data").string()}});
    }
    Result RunHeadless(const std::vector<std::string>& args) {
        return hexfill::testing_support::RunProgram(HEXFILL_HEADLESS, args, dir());
    }
};

TEST_F(InputReplayTest, ARecordedDragLandsThePieceInTheHeadlessRunnerAtAnySize) {
    const fs::path file = Write("drag.jsonl", RecordADrag());
    for (const engine::Vec2i screen : {engine::Vec2i{540, 960}, engine::Vec2i{1080, 1920}}) {
        SCOPED_TRACE(screen.x);
        Restart();
        engine::KeyValueStore::SetCurrent(engine::KeyValueStore::Open(
            (dir() / ("replay-" + std::to_string(screen.x) + ".sqlite")).string()));
        StartPlay(screen.x, screen.y);
        engine::InputReplay replay(engine::ReadRecordingFile(file.string()));
        engine::StepReplaying(runner(), replay, engine::FramesToFinish(runner(), replay));
        EXPECT_TRUE(replay.Finished());
        runner().Step(LANDING_FRAMES);
        EXPECT_EQ(FirstPiece().status, Piece::Status::OnBoard);
        EXPECT_EQ(Moves(), 1);
    }
}

// The built game replays the same file in a screenshot run, on the frame clock, so the drag lands
// there too; what it records of that run is the file it replayed.
TEST_F(InputReplayTest, TheGameReplaysADragInAScreenshotRunAndRecordsItAgain) {
    const std::string recording = RecordADrag();
    const fs::path file = Write("drag.jsonl", recording);
    const std::vector<engine::RecordedInput> events = engine::ParseRecording(recording, file.string());
    const int frames = int(std::lround(events.back().t * 60)) + 1 + LANDING_FRAMES;
    const fs::path shot = dir() / "shot.png";
    const fs::path again = dir() / "again.jsonl";
    const Result r =
        RunGame({"--level", Write("level.json", LEVEL).string(), "--replay", file.string(), "--record",
                 again.string(), "--screenshot", shot.string(), "--frames", std::to_string(frames)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(hexfill::testing_support::ReadWholeFile(again), recording);

    // The game's own store says the piece landed: one move on the level.
    const int world = hexfill::GameState::chosenWorld, level = hexfill::GameState::chosenLevel;
    engine::KeyValueStore::SetCurrent(
        engine::KeyValueStore::Open((dir() / "game-data" / std::string(engine::STORE_FILE_NAME)).string()));
    EXPECT_EQ(hexfill::CommonUtils::GetNumMoves(world, level), 1);
}

TEST_F(InputReplayTest, AMalformedLineStopsTheReplayNamingTheLine) {
    const std::string good = R"({"t": 0.5, "type": "down", "x": 270, "y": 480})";
    struct Case {
        std::string content;
        std::string where;  // ":LINE: what"
    };
    const std::vector<Case> cases = {
        {good + "\n" + R"({"t": 1, "type": "down", "x": 270})" + "\n", ":2: \"y\" is missing"},
        {good + "\n\n" + good + "\n{\n", ":4: not JSON: "},
        {good + "\n" + R"({"t": 0.25, "type": "up", "x": 1, "y": 1})",
         ":2: \"t\" is 0.25, earlier than the line before"},
        {R"({"t": 0, "type": "key", "key": "hyper"})", ":1: \"key\" is \"hyper\", not a key the game knows"},
        {std::string(100000, ' ') + good, ":1: the line is longer than 1024 characters"},
        // Everything after the NUL would go unread: a line that is no event.
        {good + std::string("\0", 1) + R"(, "x": 1})" + "\n", ":1: the line holds a NUL byte"},
    };
    for (const Case& c : cases) {
        const fs::path file = Write("bad.jsonl", c.content);
        const fs::path shot = dir() / "shot.png";
        const Result game = RunGame({"--replay", file.string(), "--screenshot", shot.string()});
        EXPECT_EQ(game.status, 1) << c.where;
        EXPECT_EQ(game.err.rfind("replay: " + file.string() + c.where, 0), 0u) << game.err;
        EXPECT_FALSE(fs::exists(shot)) << c.where;

        const Result headless = RunHeadless({"--replay", file.string()});
        EXPECT_EQ(headless.status, 1) << c.where;
        EXPECT_EQ(headless.err.rfind("replay: " + file.string() + c.where, 0), 0u) << headless.err;
        EXPECT_EQ(headless.out, "") << "the demo ran";
    }
    const Result missing = RunGame({"--replay", (dir() / "none.jsonl").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.jsonl: cannot open the file"), std::string::npos) << missing.err;

    // A FIFO that nothing writes to: opened the usual way, it would hold the start up for good.
    const fs::path fifo = dir() / "fifo.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Result& r : {RunGame({"--replay", fifo.string()}), RunHeadless({"--replay", fifo.string()})}) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("replay: " + fifo.string() + ": the file is not a regular file", 0), 0u)
            << r.err;
    }
}

TEST_F(InputReplayTest, TheHeadlessRunnerReplaysToTheEndOfTheRecording) {
    // Two seconds on: past the default run of 300 frames.
    const fs::path file = Write("keys.jsonl", R"({"t": 0, "type": "key", "key": "space"})"
                                              "\n"
                                              R"({"t": 6, "type": "down", "x": 1, "y": 2})"
                                              "\n"
                                              R"({"t": 7, "type": "up", "x": 1, "y": 2})");
    const Result r = RunHeadless({"--replay", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Replayed 3 of 3 input events from " + file.string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Demo finished: 422 frames"), std::string::npos) << r.out;

    const Result cut = RunHeadless({"--replay", file.string(), "--frames", "60"});
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.out.find("Replayed 1 of 3 input events"), std::string::npos) << cut.out;
}

TEST_F(InputReplayTest, TheGameCommandLineTakesTheRecordingOptions) {
    const Result help = RunGame({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--record FILE", "--replay FILE"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option << " in " << help.out;

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string same = (dir() / "same.jsonl").string();
    const std::vector<Case> cases = {
        {{"--record"}, "--record needs a value"},
        {{"--replay="}, "--replay needs a file name"},
        {{"--record", same, "--replay", same}, "--record and --replay name the same file"},
        {{"--record", same, "--replay", (dir() / "." / "same.jsonl").string()},
         "--record and --replay name the same file"},
    };
    for (const Case& c : cases) {
        const Result r = RunGame(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err.rfind("hexfill: " + c.message, 0), 0u) << r.err;
    }
}

}  // namespace
