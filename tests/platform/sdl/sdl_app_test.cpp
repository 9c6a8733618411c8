#include "platform/sdl/sdl_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/main_loop_wake.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/time.h"
#include "platform/sdl/sdl_test_support.h"
#include "platform/sdl/sdl_window_placement.h"
#include "support/pixels.h"
#include "support/png_file.h"

namespace engine {
namespace {

constexpr int W = 108, H = 192;
const Color BACKGROUND = Color::Rgb(0x336699);

// What the probe component saw, read by the test after the run.
struct Probe {
    int updates = 0;
    int quitHooks = 0;
    double gameSecondsAtEnd = 0;
    bool pointerSeen = false;
    Vec2 pointer;
    std::function<void(int update)> onUpdate;  // runs in every Update with its number, from 1
    float quitAfter = 0;                       // when set, a routine quits after this many game seconds
    bool busy = true;                          // asks for frames like something animating
    double gameSecondsAtQuit = 0;
};

class ProbeComponent : public Component {
  public:
    explicit ProbeComponent(Probe* probe) : probe_(probe) {}

    bool IsAnimating() const override { return probe_->busy; }

  protected:
    void Start() override {
        if (probe_->quitAfter > 0) StartRoutine(QuitLater());
    }
    Routine QuitLater() {
        co_await Wait::Seconds(probe_->quitAfter);
        probe_->gameSecondsAtQuit = Time::unscaledTime();
        Application::Quit();
    }
    void Update() override {
        ++probe_->updates;
        probe_->gameSecondsAtEnd = Time::unscaledTime();
        if (Input::pointerPressed()) {
            probe_->pointerSeen = true;
            probe_->pointer = Input::pointerPosition();
        }
        if (probe_->onUpdate) probe_->onUpdate(probe_->updates);
    }
    void OnApplicationQuit() override { ++probe_->quitHooks; }

  private:
    Probe* probe_;
};

// A camera over a blue background, a red panel over the lower half of a canvas, a label, a probe.
std::function<void(EngineHost&)> Scene(Probe* probe) {
    return [probe](EngineHost& host) {
        SceneManager::Register(0, "Probe", [probe] {
            Object* cameraObject = Object::Create("Camera");
            Camera* camera = cameraObject->AddComponent<Camera>();
            camera->backgroundColor = BACKGROUND;
            Object* canvasObject = Object::Create("Canvas");
            canvasObject->AddComponent<Canvas>();
            canvasObject->AddComponent<CanvasScaler>();
            Object* panel = Object::Create("Panel", canvasObject);
            panel->SetAnchors({0, 0}, {1, 0.5f});
            panel->SetOffsets({0, 0}, {0, 0});
            panel->AddComponent<Image>()->color = Color::Rgb(0xff0000);
            Object* label = Object::Create("Label", canvasObject);
            label->SetAnchors({0, 0.5f}, {1, 1});
            label->SetOffsets({0, 0}, {0, 0});
            Text* text = label->AddComponent<Text>();
            text->text = "hexfill";
            text->fontSize = 300;  // reference pixels: 30 on this small window
            cameraObject->AddComponent<ProbeComponent>(probe);
        });
        host.LoadFirstScene(0);
    };
}

TEST(ParseCommonArguments, TakesScreenshotOptionsAndLeavesTheRest) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::string file;
        int frames;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {{"app"}, true, "", 0, {}},
        {{"app", "--screenshot", "shot.png", "--frames", "30"}, true, "shot.png", 30, {}},
        {{"app", "--frames=5", "level3", "--screenshot=a b.png", "-v"}, true, "a b.png", 5, {"level3", "-v"}},
        {{"app", "--maker", "--screenshot", "x.png"}, true, "x.png", 0, {"--maker"}},
        {{"app", "--screenshot"}, false, "", 0, {}},
        {{"app", "--screenshot="}, false, "", 0, {}},
        {{"app", "--frames", "0"}, false, "", 0, {}},
        {{"app", "--frames", "-3"}, false, "", 0, {}},
        {{"app", "--frames", "12x"}, false, "", 0, {}},
        {{"app", "--frames"}, false, "", 0, {}},
    };
    for (const Case& c : cases) {
        SdlAppOptions options;
        std::vector<std::string> rest;
        std::string error;
        bool ok = ParseCommonArguments(int(c.args.size()), c.args.data(), options, rest, &error);
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no arguments");
        EXPECT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options.screenshotFile, c.file);
        EXPECT_EQ(options.screenshotFrames, c.frames);
        EXPECT_EQ(rest, c.rest);
    }
}

class SdlAppTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }
    sdltest::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    sdltest::ScopedEnv data_{"HEXFILL_DATA_DIR", nullptr};
    sdltest::TempDir dir_;
    SdlAppOptions options_{"hexfill test", W, H, "", 0};
};

TEST_F(SdlAppTest, AScreenshotRunWritesTheLastFrameAsPng) {
    Probe probe;
    options_.screenshotFile = dir_.File("shot.png");
    options_.screenshotFrames = 3;
    ASSERT_EQ(RunSdlApp(options_, Scene(&probe)), 0);
    EXPECT_EQ(probe.updates, 3);
    EXPECT_NEAR(probe.gameSecondsAtEnd, 3.0 / 60, 1e-4);  // fixed steps
    EXPECT_EQ(probe.quitHooks, 1);

    const std::optional<RgbaImage> shot = hexfill::test::ReadPng(options_.screenshotFile);
    ASSERT_TRUE(shot) << IMG_GetError();
    EXPECT_EQ(shot->width, W);
    EXPECT_EQ(shot->height, H);
    using hexfill::test::PixelAt;
    EXPECT_EQ(PixelAt(*shot, 4, 4), Color::Rgb(0x336699));      // top: the background
    EXPECT_EQ(PixelAt(*shot, 4, H - 4), Color::Rgb(0xff0000));  // bottom: the panel
    // The label drew something in the upper half.
    int lit = 0;
    for (int y = 0; y < H / 2; ++y)
        for (int x = 0; x < W; ++x) lit += PixelAt(*shot, x, y).r > 0xa0 / 255.f;
    EXPECT_GT(lit, 20);
}

TEST_F(SdlAppTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    Probe probe;
    options_.screenshotFile = dir_.File("no/such/folder/shot.png");
    options_.screenshotFrames = 1;
    EXPECT_EQ(RunSdlApp(options_, Scene(&probe)), 1);
    EXPECT_TRUE(Log::Contains("no/such/folder/shot.png"));
    EXPECT_FALSE(std::filesystem::exists(options_.screenshotFile));
}

TEST_F(SdlAppTest, TheGameAskingToQuitEndsTheLoopAfterTheQuitHooks) {
    Probe probe;
    probe.onUpdate = [](int update) {
        if (update == 3) Application::Quit();
    };
    EXPECT_EQ(RunSdlApp(options_, Scene(&probe)), 0);
    EXPECT_EQ(probe.updates, 3);
    EXPECT_EQ(probe.quitHooks, 1);
}

TEST_F(SdlAppTest, ClosingTheWindowEndsTheLoopAfterTheQuitHooks) {
    Probe probe;
    probe.onUpdate = [](int update) {
        if (update != 2) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
    EXPECT_EQ(RunSdlApp(options_, Scene(&probe)), 0);
    EXPECT_EQ(probe.updates, 2);
    EXPECT_EQ(probe.quitHooks, 1);
}

TEST_F(SdlAppTest, MouseInputReachesTheEngineFromTheLowerLeft) {
    Probe probe;
    probe.onUpdate = [&probe](int update) {
        if (update == 1) {
            SDL_Event down{};
            down.type = SDL_MOUSEBUTTONDOWN;
            down.button.button = SDL_BUTTON_LEFT;
            down.button.state = SDL_PRESSED;
            down.button.x = 10;
            down.button.y = 20;
            SDL_PushEvent(&down);
        }
        if (probe.pointerSeen || update > 20) Application::Quit();
    };
    EXPECT_EQ(RunSdlApp(options_, Scene(&probe)), 0);
    ASSERT_TRUE(probe.pointerSeen);
    EXPECT_FLOAT_EQ(probe.pointer.x, 10.5f);
    EXPECT_FLOAT_EQ(probe.pointer.y, float(H) - 20.5f);
}

// With nothing moving but a routine waiting a second of game time, the loop sleeps instead of
// drawing frames, and wakes when the wait is due: the game's clock keeps up with the wall clock.
TEST_F(SdlAppTest, AnIdleGameSleepsAndKeepsRealTime) {
    Probe probe;
    probe.busy = false;
    probe.quitAfter = 1.0f;
    std::chrono::steady_clock::time_point first;
    double gameAtFirst = 0;
    probe.onUpdate = [&](int update) {
        if (update != 1) return;
        first = std::chrono::steady_clock::now();
        gameAtFirst = probe.gameSecondsAtEnd;
    };
    EXPECT_EQ(RunSdlApp(options_, Scene(&probe)), 0);
    // Measured from the first update, so the window's start (slow under a sanitizer) does not count.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    EXPECT_LT(probe.updates, 10);  // a busy loop would draw 60 frames in this second
    EXPECT_GE(probe.gameSecondsAtQuit - gameAtFirst, 1.0 - 0.02);
    EXPECT_NEAR(probe.gameSecondsAtQuit - gameAtFirst, wall, 0.3);
}

// Nothing moves and nothing is due: the loop sleeps without a time-out, and work handed over from
// another thread wakes it at once.
TEST_F(SdlAppTest, AWakeFromAnotherThreadEndsASleepWithoutATimeout) {
    Probe probe;
    probe.busy = false;
    std::atomic<bool> handedOver{false};
    bool quitByTheWake = false;
    probe.onUpdate = [&](int) {
        if (!handedOver) return;
        quitByTheWake = true;
        Application::Quit();
    };
    std::atomic<bool> done{false};
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        handedOver = true;
        WakeMainLoop();
        // Should the wake be lost, end the run rather than hang the suite.
        for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (done) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    EXPECT_EQ(RunSdlApp(options_, Scene(&probe)), 0);
    done = true;
    other.join();
    EXPECT_TRUE(quitByTheWake);
    EXPECT_LT(probe.updates, 6);  // a few first frames, then asleep until the wake
    WakeMainLoop();               // after the loop: does nothing
}

// The game's own window (no size asked) fits the screen the first time, and afterwards opens where
// it was left: the place is kept in the data folder.
TEST_F(SdlAppTest, TheGameWindowFitsTheScreenAndIsRememberedInTheDataFolder) {
    sdltest::ScopedEnv data("HEXFILL_DATA_DIR", dir_.path().c_str());
    options_.width = options_.height = 0;
    Probe probe;
    probe.onUpdate = [](int update) {
        if (update == 2) Application::Quit();
    };
    ASSERT_EQ(RunSdlApp(options_, Scene(&probe)), 0);
    std::ifstream first(dir_.File("window.txt"));
    std::string text((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    const std::optional<WindowRect> fitted = SdlWindowPlacement::Parse(text);
    ASSERT_TRUE(fitted) << text;
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    const WindowRect usable = SdlWindowPlacement::UsableAreas().at(0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(*fitted, SdlWindowPlacement::FitPortrait(usable));

    ASSERT_TRUE(SdlWindowPlacement::Save(dir_.File("window.txt"), {60, 70, 300, 520}));
    Probe again;
    again.onUpdate = probe.onUpdate;
    ASSERT_EQ(RunSdlApp(options_, Scene(&again)), 0);
    std::ifstream second(dir_.File("window.txt"));
    text.assign((std::istreambuf_iterator<char>(second)), std::istreambuf_iterator<char>());
    EXPECT_EQ(SdlWindowPlacement::Parse(text), (WindowRect{60, 70, 300, 520}));
}

// A window asked for at a size larger than the screen (the maker's landscape window on a small
// laptop) keeps its shape at the size the screen's usable area has room for, title bar included.
TEST_F(SdlAppTest, AnAskedSizeThatIsToFitTheScreenKeepsItsShapeInsideTheUsableArea) {
    options_.width = 4000;
    options_.height = 2500;
    options_.fitToScreen = true;
    WindowRect opened;
    Probe probe;
    probe.onUpdate = [&opened](int update) {
        if (update != 2) return;
        // The app's one window; ids count up from 1 in every run of the video subsystem.
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) {
                SDL_GetWindowPosition(w, &opened.x, &opened.y);
                SDL_GetWindowSize(w, &opened.w, &opened.h);
            }
        Application::Quit();
    };
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    const WindowRect usable = SdlWindowPlacement::UsableAreas().at(0);
    ASSERT_EQ(RunSdlApp(options_, Scene(&probe)), 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(opened, SdlWindowPlacement::FitShape(usable, {4000, 2500}));
    EXPECT_GE(opened.y, usable.y);
    EXPECT_LE(opened.y + opened.h, usable.y + usable.h);
    EXPECT_LE(opened.x + opened.w, usable.x + usable.w);
    EXPECT_NEAR(double(opened.w) / opened.h, 1.6, 0.01);
}

}  // namespace
}  // namespace engine
