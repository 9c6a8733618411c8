#pragma once
// Where the game's window goes and how big it is. A first start opens the largest 9:16 portrait
// window that fits the display's usable area (the screen less its panels), with room above for a
// title bar; later starts open where the player last left it, as long as that still shows on the
// displays there are now (a monitor unplugged, a smaller screen). Full screen (F11) is left back at
// the windowed size and place, also where no window manager restores them.
#include <SDL.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/values/math.h"

namespace engine {

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

class SdlWindowPlacement {
  public:
    // Room kept above the window for a window manager's title bar.
    static constexpr int TITLE_BAR_ALLOWANCE = 40;
    // The smallest window a remembered size is taken down to.
    static constexpr int MIN_WIDTH = 180, MIN_HEIGHT = 320;
    // A remembered placement longer than this is not read.
    static constexpr std::size_t MAX_FILE_BYTES = 4096;

    // The window to manage; it stays the caller's.
    explicit SdlWindowPlacement(SDL_Window* window) : window_(window) {}

    // Switches full screen on or off; off comes back to the size and place the window had. A window
    // of fixed shape (posing as a phone) stays as it is: full screen would change its shape.
    void ToggleFullscreen();
    void SetFixedShape(bool fixed) { fixedShape_ = fixed; }
    bool Fullscreen() const;
    // The window's place and size out of full screen (while in it, the ones it will come back to).
    WindowRect Windowed() const;

    // The largest 9:16 portrait rectangle inside the area less the title bar room, centred in it.
    static WindowRect FitPortrait(const WindowRect& usable);
    // The largest rectangle of the shape of `screen` (a phone's pixels) inside the area less the
    // title bar room, centred in it, and never larger than the phone itself.
    static WindowRect FitShape(const WindowRect& usable, Vec2i screen);
    // A remembered rectangle as it can be shown on these usable areas (the first is the primary
    // display): kept where it lies wholly on the display it is mostly on, else moved onto it, and
    // taken down in size (in proportion) where it is larger than that display; on no display at all
    // it goes to the middle of the first.
    static WindowRect Restore(const WindowRect& saved, const std::vector<WindowRect>& usableAreas);
    // Where the window opens: the remembered rectangle in `file` when there is a readable one (a
    // regular file of at most MAX_FILE_BYTES), else the fitted portrait rectangle on the primary
    // display.
    static WindowRect Initial(const std::string& file, const std::vector<WindowRect>& usableAreas);
    // Every display's usable area, as SDL reports it (the video subsystem must be running).
    static std::vector<WindowRect> UsableAreas();

    // The largest size, and the farthest place from the origin either way, a remembered window may have.
    static constexpr int PLACE_LIMIT = 100000;
    // "x y w h" in a small text file.
    static std::optional<WindowRect> Parse(std::string_view text);
    static bool Save(const std::string& file, const WindowRect& rect);

  private:
    SDL_Window* window_;
    std::optional<WindowRect> windowed_;  // set while in full screen
    bool fixedShape_ = false;
};

}  // namespace engine
