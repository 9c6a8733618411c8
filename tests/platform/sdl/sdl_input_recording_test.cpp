// Recording and replaying the player's input in the desktop loop under the offscreen driver: SDL
// events pushed as a window system would deliver them are recorded as the game receives them, and a
// replay reaches the game through the same path, on time in the live loop and on the frame clock in
// a screenshot run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_recording.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/time.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_input_translator.h"
#include "platform/sdl/sdl_test_support.h"

namespace engine {
namespace {

constexpr int W = 108, H = 192;  // a fifth of the recording's 540 x 960 in each direction

// What the watcher saw in each update, and how the test steers it.
struct Watch {
    std::vector<std::string> seen;  // one line per update that saw input: "update: what"
    int updates = 0;
    bool busy = true;                      // asks for frames like something animating
    float quitAfter = 5;                   // game seconds; a test never hangs on a replay
    std::function<void(Watch&)> onUpdate;  // runs in every update, after the line is noted
    double firstPressAt = -1;              // game seconds when the pointer was first seen down
};

class Watcher : public Component {
  public:
    explicit Watcher(Watch* watch) : watch_(watch) {}
    bool IsAnimating() const override { return watch_->busy; }

  protected:
    void Start() override { StartRoutine(QuitLater()); }
    Routine QuitLater() {
        co_await Wait::Seconds(watch_->quitAfter);
        Application::Quit();
    }
    void Update() override {
        ++watch_->updates;
        std::string line;
        if (Input::pointerPressed() != pressed_ || (pressed_ && Input::pointerPosition() != at_)) {
            pressed_ = Input::pointerPressed();
            at_ = Input::pointerPosition();
            line +=
                pressed_ ? " pointer " + std::to_string(at_.x) + "," + std::to_string(at_.y) : " released";
            if (pressed_ && watch_->firstPressAt < 0) watch_->firstPressAt = Time::unscaledTime();
        }
        for (int key : {int('a'), int(KEY_BACK)}) {
            if (Input::GetKeyDown(key)) line += " " + std::string(RecordedKeyName(key)) + " down";
            if (Input::GetKeyUp(key)) line += " " + std::string(RecordedKeyName(key)) + " up";
        }
        if (!line.empty()) watch_->seen.push_back(std::to_string(watch_->updates) + ":" + line);
        if (watch_->onUpdate) watch_->onUpdate(*watch_);
    }

  private:
    Watch* watch_;
    bool pressed_ = false;
    Vec2 at_;
};

std::function<void(EngineHost&)> Scene(Watch* watch) {
    return [watch](EngineHost& host) {
        SceneManager::Register(0, "Watch", [watch] {
            Object* camera = Object::Create("Camera");
            camera->AddComponent<Camera>();
            camera->AddComponent<Watcher>(watch);
        });
        host.LoadFirstScene(0);
    };
}

void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SdlInputRecording : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }

    std::string WriteReplay(const std::vector<RecordedInput>& events) {
        const std::string file = dir_.File("replay.jsonl");
        std::ofstream out(file, std::ios::binary);
        for (const RecordedInput& e : events) out << FormatRecordedLine(e) << '\n';
        return file;
    }

    sdltest::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    sdltest::ScopedEnv data_{"HEXFILL_DATA_DIR", nullptr};
    sdltest::TempDir dir_;
    SdlAppOptions options_ = [] {
        SdlAppOptions o;
        o.title = "hexfill test";
        o.width = W;
        o.height = H;
        return o;
    }();
};

RecordedInput Event(double t, RecordedType type, double x = 0, double y = 0, int key = KEY_NONE) {
    RecordedInput e;
    e.t = t;
    e.type = type;
    e.x = x;
    e.y = y;
    e.key = key;
    return e;
}

TEST(ParseCommonArguments, TakesTheRecordingAndTheReplay) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::string record, replay;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {{"app", "--record", "in.jsonl", "--level", "x"}, true, "in.jsonl", "", {"--level", "x"}},
        {{"app", "--replay=a b.jsonl", "--record=out.jsonl"}, true, "out.jsonl", "a b.jsonl", {}},
        {{"app", "--replay"}, false, "", "", {}},
        {{"app", "--record="}, false, "", "", {}},
    };
    for (const Case& c : cases) {
        SdlAppOptions options;
        std::vector<std::string> rest;
        std::string error;
        const bool ok = ParseCommonArguments(int(c.args.size()), c.args.data(), options, rest, &error);
        SCOPED_TRACE(c.args[1]);
        ASSERT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_NE(error.find("needs a"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(options.recordFile, c.record);
        EXPECT_EQ(options.replayFile, c.replay);
        EXPECT_EQ(rest, c.rest);
    }
}

// Every key the engine knows is named as SDL names the key it comes from, in lower case.
TEST(RecordedKeyNames, AreSdlKeyNames) {
    for (int key = 1; key < 512; ++key) {
        const char* name = RecordedKeyName(key);
        if (!name) continue;
        const SDL_Keycode sdl = std::string(name) == "back" ? SDLK_ESCAPE : SDL_GetKeyFromName(name);
        ASSERT_NE(sdl, SDLK_UNKNOWN) << name;
        EXPECT_EQ(SdlInputTranslator::KeyCodeOf(sdl), key) << name;
        std::string sdlName = SDL_GetKeyName(sdl);
        for (char& c : sdlName) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (key != KEY_BACK) {
            EXPECT_EQ(sdlName, name);
        }
    }
    EXPECT_EQ(RecordedKeyName(SdlInputTranslator::KeyCodeOf(SDLK_AC_BACK)), std::string("back"));
}

// A session driven by window events is recorded as the game received it, scaled to 540 x 960; the
// recording replayed in a new run reaches the game at the same places, and recorded again it comes
// out as it went in.
TEST_F(SdlInputRecording, ARecordedSessionReplaysAsItWasPlayed) {
    // A few frames apart, so that the replay, timed by the clock, meets each in a frame of its own.
    Watch live;
    live.onUpdate = [](Watch& w) {
        switch (w.updates) {
            case 1:
                PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
                PushMouse(SDL_MOUSEBUTTONDOWN, 90, 90, SDL_BUTTON_RIGHT);  // not the game's
                break;
            case 4:
                PushMouse(SDL_MOUSEMOTION, 30, 40);
                break;
            case 7:
                PushKey(SDL_KEYDOWN, SDLK_a);
                PushKey(SDL_KEYDOWN, SDLK_a, true);  // auto-repeat
                PushKey(SDL_KEYDOWN, SDLK_F12);      // a key the game does not use
                break;
            case 10:
                PushKey(SDL_KEYUP, SDLK_a);
                PushMouse(SDL_MOUSEBUTTONUP, 50, 60);
                break;
            case 13:
                PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
                break;
            case 16:
                Application::Quit();
                break;
        }
    };
    options_.recordFile = dir_.File("first.jsonl");
    ASSERT_EQ(RunSdlApp(options_, Scene(&live)), 0);

    const std::vector<RecordedInput> recorded = ReadRecordingFile(options_.recordFile);
    ASSERT_EQ(recorded.size(), 5u) << ReadText(options_.recordFile);
    // Window pixel (10, 20) is pointed at in its centre, (10.5, 20.5), five times as large in the
    // reference window.
    const std::vector<RecordedInput> want = {
        Event(0, RecordedType::Down, 52.5, 102.5), Event(0, RecordedType::Move, 152.5, 202.5),
        Event(0, RecordedType::Key, 0, 0, 'a'), Event(0, RecordedType::Up, 252.5, 302.5),
        Event(0, RecordedType::Key, 0, 0, KEY_BACK)};
    for (size_t i = 0; i < want.size(); ++i) {
        RecordedInput got = recorded[i];
        EXPECT_GT(got.t, 0) << i << ": pushed after the first frame";
        if (i > 0) {
            EXPECT_GE(got.t, recorded[i - 1].t) << i;
        }
        got.t = 0;
        EXPECT_EQ(got, want[i]) << i << ": " << FormatRecordedLine(recorded[i]);
    }

    Watch replayed;
    replayed.onUpdate = [](Watch& w) {
        if (!w.seen.empty() && w.seen.back().find("back up") != std::string::npos) Application::Quit();
    };
    options_.recordFile = dir_.File("second.jsonl");
    options_.replayFile = dir_.File("first.jsonl");
    ASSERT_EQ(RunSdlApp(options_, Scene(&replayed)), 0);
    std::string what;
    for (const std::string& line : replayed.seen) what += line.substr(line.find(':') + 1);
    EXPECT_EQ(what,
              " pointer 10.500000,171.500000 pointer 30.500000,151.500000 a down a up released back down"
              " back up");
    EXPECT_EQ(ReadText(options_.recordFile), ReadText(options_.replayFile));
}

// With nothing moving, the loop sleeps; the replay wakes it when its next event is due, not before.
TEST_F(SdlInputRecording, AReplayWakesAnIdleLoopOnTime) {
    Watch watch;
    watch.busy = false;
    watch.onUpdate = [](Watch& w) {
        if (w.firstPressAt >= 0 && w.seen.back().find("released") != std::string::npos) Application::Quit();
    };
    options_.replayFile =
        WriteReplay({Event(0.6, RecordedType::Down, 270, 480), Event(0.65, RecordedType::Up, 270, 480)});
    ASSERT_EQ(RunSdlApp(options_, Scene(&watch)), 0);
    ASSERT_GE(watch.firstPressAt, 0) << "the replay never reached the game";
    EXPECT_GE(watch.firstPressAt, 0.6 - 1e-3);
    EXPECT_LT(watch.firstPressAt, 1.5) << "the sleeping loop was not woken for the replay";
    EXPECT_LT(watch.updates, 20) << "a loop that did not sleep draws about 40 frames in this time";
}

// In a screenshot run the replay is timed by frames: frame k (from 0) is at k / 60 s, on every machine.
TEST_F(SdlInputRecording, AScreenshotRunReplaysOnTheFrameClock) {
    Watch watch;
    options_.screenshotFile = dir_.File("shot.png");
    options_.screenshotFrames = 8;
    options_.replayFile =
        WriteReplay({Event(2.0 / 60, RecordedType::Down, 270, 480),
                     Event(0.05, RecordedType::Key, 0, 0, KEY_BACK), Event(0.05, RecordedType::Up, 540, 0)});
    ASSERT_EQ(RunSdlApp(options_, Scene(&watch)), 0);
    EXPECT_EQ(watch.updates, 8);
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"3: pointer 54.000000,96.000000", "4: released back down",
                                                    "5: back up"}));
}

TEST_F(SdlInputRecording, AFaultyReplayOrAnUnwritableRecordingStopsBeforeAnyWindow) {
    Watch watch;
    options_.replayFile = dir_.File("bad.jsonl");
    std::ofstream(options_.replayFile)
        << FormatRecordedLine(Event(0, RecordedType::Down)) << "\n{\"t\": 1}\n";
    EXPECT_EQ(RunSdlApp(options_, Scene(&watch)), 1);
    EXPECT_EQ(watch.updates, 0);

    options_.replayFile = dir_.File("none.jsonl");
    EXPECT_EQ(RunSdlApp(options_, Scene(&watch)), 1);

    options_.replayFile.clear();
    options_.recordFile = dir_.File("no/such/folder/in.jsonl");
    EXPECT_EQ(RunSdlApp(options_, Scene(&watch)), 1);
    EXPECT_EQ(watch.updates, 0);
}

}  // namespace
}  // namespace engine
