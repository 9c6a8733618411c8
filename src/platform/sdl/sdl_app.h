#pragma once
// The desktop loop shared by every hexfill program: a window, the SDL backends, an engine host and
// the frames, until the window closes or the game quits.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/device/device_profiles.h"
#include "platform/engine/objects/engine_host.h"

namespace engine {

struct SdlAppOptions {
    std::string title;
    // The window's size. 0 x 0 (the game's way): the largest portrait window that fits the screen,
    // or the size and place the player last left it at (remembered in the data folder, window.txt).
    // A screenshot run without a size draws at DEFAULT_WIDTH x DEFAULT_HEIGHT on every machine.
    int width = 0, height = 0;
    static constexpr int DEFAULT_WIDTH = 540, DEFAULT_HEIGHT = 960;
    // When set: run screenshotFrames frames (at least one) at fixed 1/60 s steps, as fast as
    // possible, write the last frame to this PNG file and return.
    std::string screenshotFile;
    int screenshotFrames = 0;
    // When set: every pointer and key event the game receives is written to this file as it comes,
    // in the format of platform/engine/input/input_recording.h.
    std::string recordFile = {};
    // When set: the events of this recording reach the game at their times, through the same path as
    // the window's. The whole file is checked before the window opens. Times count from the first
    // frame; in a screenshot run they count in frames (frame k is at k / 60 s), so the capture comes
    // out the same on every run.
    std::string replayFile = {};
    // When set, the window poses as this phone: it keeps the phone's shape at the largest size that
    // fits the desktop (and cannot be resized or made full screen, which would change the shape), the
    // game is told the phone's platform and safe area, and a screenshot is taken at the phone's full
    // resolution.
    const DeviceProfile* device = nullptr;
    // "--device list": the app prints DeviceProfileList() and ends.
    bool listDevices = false;
    // When set: called before every frame of the loop, which then never sleeps (a driver that feeds
    // input by itself); returning false ends the loop.
    std::function<bool(EngineHost&)> onFrame = nullptr;
    // With a size asked: the size is the largest wanted, and the window (not a screenshot run's)
    // keeps its shape at the largest size that fits the screen's usable area under a title bar, as
    // the game's own window does.
    bool fitToScreen = {};
    // (The empty initialisers let a brace list of the options above leave the last ones out.)
};

// Understands "--screenshot FILE", "--frames N", "--record FILE", "--replay FILE" and "--device NAME"
// (or "--device list"); every other argument (not argv[0]) goes to rest, in order, for the app.
// False, with a message in *error, when one of these is malformed or names no known device.
bool ParseCommonArguments(int argc, const char* const* argv, SdlAppOptions& options,
                          std::vector<std::string>& rest, std::string* error = nullptr);

// Runs the app. setup registers the scenes and loads the first one. Returns the process exit code:
// 0 after a normal end or a written screenshot, 1 when SDL cannot start, setup throws, the
// screenshot cannot be written, the replay is not a sound recording ("replay: FILE:LINE: what" on
// stderr, before any window) or the recording cannot be written.
int RunSdlApp(const SdlAppOptions& options, const std::function<void(EngineHost&)>& setup);

}  // namespace engine
