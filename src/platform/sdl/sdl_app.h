#pragma once
// The desktop loop shared by every hexfill program: a window, the SDL backends, an engine host and
// the frames, until the window closes or the game quits.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine_host.h"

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
    // When set: called before every frame of the loop, which then never sleeps (a driver that feeds
    // input by itself); returning false ends the loop.
    std::function<bool(EngineHost&)> onFrame = nullptr;
};

// Understands "--screenshot FILE" and "--frames N"; every other argument (not argv[0]) goes to rest,
// in order, for the app. False, with a message in *error, when one of these two is malformed.
bool ParseCommonArguments(int argc, const char* const* argv, SdlAppOptions& options,
                          std::vector<std::string>& rest, std::string* error = nullptr);

// Runs the app. setup registers the scenes and loads the first one. Returns the process exit code:
// 0 after a normal end or a written screenshot, 1 when SDL cannot start, setup throws or the
// screenshot cannot be written.
int RunSdlApp(const SdlAppOptions& options, const std::function<void(EngineHost&)>& setup);

}  // namespace engine
