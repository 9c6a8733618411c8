#include "platform/sdl/sdl_app.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/engine/input/input_recorder.h"
#include "platform/engine/input/input_replay.h"
#include "platform/engine/objects/log.h"
#include "platform/sdl/sdl_audio_backend.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_input_translator.h"
#include "platform/sdl/sdl_loop_waiter.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/sdl/sdl_window_placement.h"

namespace engine {
namespace {

// A long hitch (a debugger stop, a window drag) must not throw the game forward in one step.
constexpr double MAX_DELTA = 1.0 / 10;
// Without vsync the loop holds itself to 60 frames a second; with it, presenting paces the loop,
// and the shorter bound only guards against a vsync that does not actually block.
constexpr double MIN_FRAME_NO_VSYNC = 1.0 / 60;
constexpr double MIN_FRAME_VSYNC = 1.0 / 240;
constexpr float SCREENSHOT_STEP = 1.f / 60;
constexpr const char* WINDOW_FILE = "window.txt";

struct WindowCloser {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererCloser {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct SdlVideo {
    bool started = false;
    ~SdlVideo() {
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

bool ParseFrames(std::string_view text, int& frames) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) return false;
    frames = value;
    return true;
}

SdlViewGeometry ViewOf(SDL_Window* window, SDL_Renderer* renderer) {
    SdlViewGeometry view;
    SDL_GetWindowSize(window, &view.windowSize.x, &view.windowSize.y);
    SDL_GetRendererOutputSize(renderer, &view.drawableSize.x, &view.drawableSize.y);
    return view;
}

// For start-up benchmarks: with HEXFILL_REPORT_FIRST_PRESENT set, the wall-clock time (seconds since
// the epoch, as the shell's EPOCHREALTIME counts) of the first frame on screen goes to stderr.
void ReportFirstPresent() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    const char* wanted = std::getenv("HEXFILL_REPORT_FIRST_PRESENT");
    if (!wanted || !*wanted) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "first present at %.6f\n", std::chrono::duration<double>(now).count());
}

Vec2i DrawableSize(SDL_Renderer* renderer) {
    Vec2i size;
    SDL_GetRendererOutputSize(renderer, &size.x, &size.y);
    return size;
}

// Every pointer and key event the game receives passes through here on its way to the engine: from
// the window as it arrives, or from a replay as it falls due. A recording takes each of them, so a
// replay recorded again comes out as it went in.
class InputTape {
  public:
    // Reads and checks the whole replay, then creates the recording; false after saying why on stderr.
    bool Open(const SdlAppOptions& options) {
        if (!options.replayFile.empty()) {
            try {
                replay_.emplace(ReadRecordingFile(options.replayFile));
            } catch (const InputRecordingError& e) {
                std::fprintf(stderr, "replay: %s\n", e.what());
                return false;
            }
        }
        if (!options.recordFile.empty()) {
            std::string why;
            if (!recorder_.emplace().Open(options.recordFile, &why)) {
                std::fprintf(stderr, "record: %s: cannot write the file: %s\n", options.recordFile.c_str(),
                             why.c_str());
                return false;
            }
        }
        return true;
    }

    // t: seconds since the first frame; screen: the drawable's size in pixels.
    void Receive(EngineHost& host, double t, const EngineInput& input, Vec2i screen) {
        if (recorder_) recorder_->Record(t, input, screen);
        if (const KeyEvent* key = std::get_if<KeyEvent>(&input))
            host.PostKey(*key);
        else
            host.PostPointer(std::get<PointerEvent>(input));
    }

    void ReplayDue(EngineHost& host, double t, Vec2i screen) {
        if (!replay_) return;
        replay_->DeliverDue(t, screen,
                            [&](double at, const EngineInput& input) { Receive(host, at, input, screen); });
    }

    // Seconds from t until the replay has something due: 0 when it has now, infinity without one.
    double UntilNextReplay(double t) const {
        if (!replay_) return EngineHost::FOREVER;
        return std::max(0.0, replay_->NextDue() - t);
    }

    // After the run: false, after saying so on stderr, when the recording could not be written in full.
    bool Close() {
        if (!recorder_ || recorder_->ok()) return true;
        std::fprintf(stderr, "record: %s: the recording could not be written in full\n",
                     recorder_->file().c_str());
        return false;
    }

  private:
    std::optional<InputReplay> replay_;
    std::optional<InputRecorder> recorder_;
};

SDL_Renderer* CreateRenderer(SDL_Window* window) {
    // Accelerated with vsync where the machine has it, else whatever works, else software.
    for (Uint32 flags : {Uint32(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC),
                         Uint32(SDL_RENDERER_ACCELERATED), Uint32(SDL_RENDERER_SOFTWARE)}) {
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags)) return r;
    }
    return nullptr;
}

int Screenshot(const SdlAppOptions& options, EngineHost& host, SdlRenderBackend& render,
               SDL_Renderer* renderer, InputTape& tape) {
    int frames = std::max(1, options.screenshotFrames);
    for (int i = 0; i < frames; ++i) {
        // Keep the window system served, but a capture is not steered by whatever input arrives;
        // only a replay is, on the frame clock.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        tape.ReplayDue(host, double(i) * double(SCREENSHOT_STEP), DrawableSize(renderer));
        host.Frame(SCREENSHOT_STEP, true);
        ReportFirstPresent();
    }
    // The last frame drawn again, not presented, so the capture reads exactly it.
    host.DrawFrame(std::nullopt, false);
    RgbaImage image;
    std::string why = "the frame could not be read back";
    bool ok = render.ReadPixels(image) && render.WritePng(image, options.screenshotFile, &why);
    host.Quit();
    if (!ok) {
        Log::Error("Could not write screenshot " + options.screenshotFile + ": " + why);
        return 1;
    }
    Log::Info("Screenshot written to " + options.screenshotFile);
    return 0;
}

// How long the loop may sleep now: until the engine's next due time (counted from its last frame)
// or the audio backend's, whichever is first; infinity when only input or a wake can change anything.
double SleepFor(double engineWait, double audioWait, double sinceLastFrame) {
    return std::min(engineWait - sinceLastFrame, audioWait);
}

int Loop(EngineHost& host, SdlAudioBackend& audio, SDL_Window* window, SDL_Renderer* renderer, bool vsync,
         SdlWindowPlacement& placement, InputTape& tape, const std::function<bool(EngineHost&)>& onFrame) {
    const double frequency = double(SDL_GetPerformanceFrequency());
    auto seconds = [frequency](Uint64 from, Uint64 to) { return double(to - from) / frequency; };
    // Recorded and replayed input is timed from the first frame.
    std::optional<Uint64> firstFrame;
    auto sinceFirstFrame = [&] {
        return firstFrame ? seconds(*firstFrame, SDL_GetPerformanceCounter()) : 0.0;
    };

    SdlInputTranslator input;
    SdlLoopWaiter waiter;
    bool quit = false;
    auto handle = [&](const SDL_Event& event) {
        if (waiter.IsWake(event)) return;  // work from another thread: the frame below runs it
        const SdlViewGeometry view = ViewOf(window, renderer);
        for (const SdlCommand& command : input.Translate(event, view)) {
            switch (command.kind) {
                case SdlCommand::Kind::Pointer:
                    tape.Receive(host, sinceFirstFrame(), command.pointer, view.drawableSize);
                    break;
                case SdlCommand::Kind::Key:
                    tape.Receive(host, sinceFirstFrame(), command.key, view.drawableSize);
                    break;
                case SdlCommand::Kind::Pause:
                    host.SetApplicationPaused(command.paused);
                    break;
                case SdlCommand::Kind::Quit:
                    quit = true;
                    break;
                case SdlCommand::Kind::ToggleFullscreen:
                    placement.ToggleFullscreen();
                    break;
            }
        }
    };

    const double minFrame = vsync ? MIN_FRAME_VSYNC : MIN_FRAME_NO_VSYNC;
    Uint64 last = SDL_GetPerformanceCounter();

    while (!quit) {
        const Uint64 iterationStart = SDL_GetPerformanceCounter();
        // Nothing moves: sleep until input arrives, the engine, the audio or the replay has
        // something due, or another thread wakes the loop. A driver that plays by itself needs every
        // frame.
        const double idle = onFrame ? 0 : host.IdleWait();
        // Asked every time round, so a device goes quiet and closes also while the screen moves.
        const double audioWait = audio.CloseWhenQuiet();
        const bool slept = idle > 0;
        bool woken = false;
        SDL_Event event;
        if (slept) {
            const double wait = std::min(SleepFor(idle, audioWait, seconds(last, iterationStart)),
                                         tape.UntilNextReplay(sinceFirstFrame()));
            if (wait > 0 && waiter.Wait(wait, event)) {
                handle(event);
                woken = true;
            }
        }
        while (SDL_PollEvent(&event)) {
            handle(event);
            woken = true;
        }
        if (quit) break;
        tape.ReplayDue(host, sinceFirstFrame(), DrawableSize(renderer));

        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = seconds(last, now);
        // A wake that brought no input before anything is due would draw the same picture again:
        // skip it (the audio backend's own business, or a signal check, needs no frame).
        if (slept && !woken && elapsed < idle && host.IdleWait() > 0) continue;
        last = now;
        if (!firstFrame) firstFrame = now;
        if (onFrame && !onFrame(host)) break;
        // Time spent asleep was time the engine said it could wait, so it passes in full; only an
        // unexpected stall is cut short.
        const double maxDelta = slept ? std::max(MAX_DELTA, std::min(idle, elapsed)) : MAX_DELTA;
        host.Frame(float(std::min(elapsed, maxDelta)));
        ReportFirstPresent();
        if (host.QuitRequested()) break;

        const double spent = seconds(iterationStart, SDL_GetPerformanceCounter());
        if (spent < minFrame) SDL_Delay(Uint32((minFrame - spent) * 1000));
    }
    host.Quit();
    return 0;
}

// A screenshot of a posed phone is taken at the phone's resolution in pixels. On a high-density
// display the drawable is larger than the window: the window is taken down so the drawable matches.
void MatchDrawable(SDL_Window* window, SDL_Renderer* renderer, Vec2i wanted) {
    const SdlViewGeometry view = ViewOf(window, renderer);
    if (view.drawableSize == wanted || view.drawableSize.x < 1 || view.drawableSize.y < 1) return;
    const double sx = double(view.windowSize.x) / view.drawableSize.x;
    const double sy = double(view.windowSize.y) / view.drawableSize.y;
    SDL_SetWindowSize(window, std::max(1, int(std::lround(wanted.x * sx))),
                      std::max(1, int(std::lround(wanted.y * sy))));
    const SdlViewGeometry after = ViewOf(window, renderer);
    if (!(after.drawableSize == wanted))
        Log::Warning("The screenshot is " + std::to_string(after.drawableSize.x) + " x " +
                     std::to_string(after.drawableSize.y) + " pixels, not the device's " +
                     std::to_string(wanted.x) + " x " + std::to_string(wanted.y) +
                     ": the display would not take a window that size");
}

// A window of this shape, as large as the primary display's usable area allows and never larger.
WindowRect FitOnPrimaryDisplay(Vec2i shape) {
    const std::vector<WindowRect> areas = SdlWindowPlacement::UsableAreas();
    return SdlWindowPlacement::FitShape(
        areas.empty() ? WindowRect{0, 0, 540, 960 + SdlWindowPlacement::TITLE_BAR_ALLOWANCE} : areas.front(),
        shape);
}

// Where the window opens: the asked size centred, or (no size asked) the remembered or fitted place.
WindowRect InitialWindow(const SdlAppOptions& options, const std::string& windowFile) {
    if (const DeviceProfile* device = options.device) {
        if (!options.screenshotFile.empty())
            return {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), device->screen.x,
                    device->screen.y};
        return FitOnPrimaryDisplay(device->screen);
    }
    if (options.width > 0 && options.height > 0) {
        if (options.fitToScreen && options.screenshotFile.empty())
            return FitOnPrimaryDisplay({options.width, options.height});
        return {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), options.width, options.height};
    }
    if (!options.screenshotFile.empty())
        return {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), SdlAppOptions::DEFAULT_WIDTH,
                SdlAppOptions::DEFAULT_HEIGHT};
    return SdlWindowPlacement::Initial(windowFile, SdlWindowPlacement::UsableAreas());
}

// The window, its renderer and the backends, in the order they must go: the engine first, then the
// window, and the sound last of all, so closing the device (which waits for its buffers to drain)
// happens after the window has gone from the screen.
int RunWindow(const SdlAppOptions& options, const std::function<void(EngineHost&)>& setup,
              SdlAudioBackend& audio, InputTape& tape) {
    // Only the game's own window (no size asked) is remembered; tests and captures leave no trace.
    const bool remember =
        options.width <= 0 && options.height <= 0 && options.screenshotFile.empty() && !options.device;
    const std::string windowFile = remember ? SdlDevice(nullptr, nullptr).DataDirectory() + WINDOW_FILE : "";
    const WindowRect initial = InitialWindow(options, windowFile);
    std::unique_ptr<SDL_Window, WindowCloser> window(SDL_CreateWindow(
        options.title.c_str(), initial.x, initial.y, std::max(1, initial.w), std::max(1, initial.h),
        (options.device ? 0 : SDL_WINDOW_RESIZABLE) | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        std::fprintf(stderr, "error: could not open a window: %s\n", SDL_GetError());
        return 1;
    }
    SdlWindowPlacement placement(window.get());
    placement.SetFixedShape(options.device != nullptr);
    std::unique_ptr<SDL_Renderer, RendererCloser> renderer(CreateRenderer(window.get()));
    if (!renderer) {
        std::fprintf(stderr, "error: could not create a renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (options.device && !options.screenshotFile.empty())
        MatchDrawable(window.get(), renderer.get(), options.device->screen);

    int status = 0;
    try {
        SdlRenderBackend render(renderer.get());
        SdlDevice device(window.get(), renderer.get());
        device.Pose(options.device);
        EngineHost host(&render, &audio, &device);
        setup(host);
        if (!options.screenshotFile.empty())
            status = Screenshot(options, host, render, renderer.get(), tape);
        else
            status = Loop(host, audio, window.get(), renderer.get(), vsync, placement, tape, options.onFrame);
    } catch (const std::exception& e) {
        Log::Error(std::string("hexfill stopped: ") + e.what());
        status = 1;
    }
    if (remember) SdlWindowPlacement::Save(windowFile, placement.Windowed());
    return status;
}

}  // namespace

bool ParseCommonArguments(int argc, const char* const* argv, SdlAppOptions& options,
                          std::vector<std::string>& rest, std::string* error) {
    auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasValue = false;
        std::string_view name = arg;
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        if (name != "--screenshot" && name != "--frames" && name != "--record" && name != "--replay" &&
            name != "--device") {
            rest.emplace_back(arg);
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) return fail(std::string(name) + " needs a value");
            value = argv[++i];
        }
        if (name == "--screenshot" || name == "--record" || name == "--replay") {
            if (value.empty()) return fail(std::string(name) + " needs a file name");
            std::string& file = name == "--screenshot" ? options.screenshotFile
                                : name == "--record"   ? options.recordFile
                                                       : options.replayFile;
            file = std::string(value);
        } else if (name == "--device") {
            if (value == "list") {
                options.listDevices = true;
            } else if (const DeviceProfile* device = FindDeviceProfile(value)) {
                options.device = device;
            } else {
                return fail("unknown device \"" + std::string(value) + "\" (--device list names them)");
            }
        } else if (!ParseFrames(value, options.screenshotFrames)) {
            return fail("--frames needs a whole number of at least 1, not \"" + std::string(value) + "\"");
        }
    }
    return true;
}

int RunSdlApp(const SdlAppOptions& options, const std::function<void(EngineHost&)>& setup) {
    InputTape tape;
    if (!tape.Open(options)) return 1;
    SdlVideo video;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "error: SDL could not start its video: %s\n", SDL_GetError());
        return 1;
    }
    video.started = true;
    // Opens no device until something is to be heard.
    SdlAudioBackend audio;
    const int status = RunWindow(options, setup, audio, tape);
    return tape.Close() ? status : std::max(status, 1);
}

}  // namespace engine
