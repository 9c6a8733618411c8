#include "platform/sdl/sdl_start_checks.h"

#include <SDL.h>

#include <string_view>

#include "platform/sdl/sdl_device.h"

namespace engine {

std::string DesktopDataDirectory() {
    return SdlDevice(nullptr, nullptr).DataDirectory();
}

bool ShowErrorMessageBox(const std::string& title, const std::string& message) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;  // no display at all
    // The drivers without a screen have nowhere to put a box, and SDL would reach past them for any
    // X server it can find, which is not the player's screen under these drivers.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    bool shown = false;
    if (!name.empty() && name != "offscreen" && name != "dummy" && name != "evdev")
        shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

}  // namespace engine
