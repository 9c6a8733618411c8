#include "platform/sdl/sdl_window_placement.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/engine/files/atomic_file.h"
#include "platform/engine/files/bounded_file.h"
#include "platform/engine/objects/log.h"

namespace engine {
namespace {

// In long long: a remembered place may lie anywhere an int reaches, and its far edge beyond that.
long long Overlap(const WindowRect& a, const WindowRect& b) {
    using Wide = long long;
    const Wide w = std::min(Wide(a.x) + a.w, Wide(b.x) + b.w) - std::max(a.x, b.x);
    const Wide h = std::min(Wide(a.y) + a.h, Wide(b.y) + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

WindowRect Centred(int w, int h, const WindowRect& area) {
    // The title bar gets up to 40 pixels of whatever height is spare, and the rest is split
    // evenly. In an area 1040 high, a window 992 high starts at 40 + (1040 - 40 - 992) / 2 = 44.
    const int top = area.y + std::min(SdlWindowPlacement::TITLE_BAR_ALLOWANCE, std::max(0, area.h - h));
    return {area.x + (area.w - w) / 2, top + (area.y + area.h - top - h) / 2, w, h};
}

}  // namespace

WindowRect SdlWindowPlacement::FitPortrait(const WindowRect& usable) {
    const int room = std::max(1, usable.h - TITLE_BAR_ALLOWANCE);
    // Rounding the height down to a multiple of 16 makes the 9:16 width exact: a 1920x1040 area
    // leaves 1000, so 992 high and 558 wide.
    const int h = std::max(16, std::min(room, usable.w * 16 / 9) / 16 * 16);
    return Centred(h / 16 * 9, h, usable);
}

WindowRect SdlWindowPlacement::FitShape(const WindowRect& usable, Vec2i screen) {
    if (screen.x < 1 || screen.y < 1) return FitPortrait(usable);
    const long long room = std::max(1, usable.h - TITLE_BAR_ALLOWANCE);
    const long long width = std::max(1, usable.w);
    // The height the width allows and the height there is room for, whichever is smaller.
    long long h = std::min<long long>({room, width * screen.y / screen.x, screen.y});
    // Rounded to the nearest pixel: a 1080x2340 screen at height 1000 gives 461.5, so 462.
    long long w = (h * screen.x + screen.y / 2) / screen.y;
    if (w > width) {
        w = width;
        h = w * screen.y / screen.x;
    }
    return Centred(int(std::max(1LL, w)), int(std::max(1LL, h)), usable);
}

WindowRect SdlWindowPlacement::Restore(const WindowRect& saved, const std::vector<WindowRect>& usableAreas) {
    if (usableAreas.empty()) return saved;
    const WindowRect* area = &usableAreas.front();
    long long best = 0;
    for (const WindowRect& candidate : usableAreas) {
        // Strictly greater, so a tie keeps the earlier display, and no overlap at all leaves the
        // first one chosen.
        if (long long overlap = Overlap(saved, candidate); overlap > best) {
            best = overlap;
            area = &candidate;
        }
    }
    WindowRect rect = saved;
    rect.w = std::max(rect.w, MIN_WIDTH);
    rect.h = std::max(rect.h, MIN_HEIGHT);
    const int room = std::max(MIN_HEIGHT, area->h - TITLE_BAR_ALLOWANCE);
    if (rect.w > area->w || rect.h > room) {
        // One factor for both sides keeps the proportions: 1000x2000 with room for 1000 becomes
        // 500x1000. The minimums below may still bend them.
        const double scale = std::min(double(area->w) / rect.w, double(room) / rect.h);
        rect.w = std::max(MIN_WIDTH, int(rect.w * scale));
        rect.h = std::max(MIN_HEIGHT, int(rect.h * scale));
    }
    if (best == 0) return Centred(rect.w, rect.h, *area);
    // Wholly on its display, title bar room included.
    const int top = area->y + std::min(TITLE_BAR_ALLOWANCE, std::max(0, area->h - rect.h));
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires;
    // a window wider than the area then sits at its left edge.
    rect.x = std::clamp(rect.x, area->x, std::max(area->x, area->x + area->w - rect.w));
    rect.y = std::clamp(rect.y, top, std::max(top, area->y + area->h - rect.h));
    return rect;
}

std::optional<WindowRect> SdlWindowPlacement::Parse(std::string_view text) {
    int values[4];
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int& value : values) {
        while (at < end && (*at == ' ' || *at == '\n' || *at == '\t')) ++at;
        auto [next, ec] = std::from_chars(at, end, value);
        if (ec != std::errc()) return std::nullopt;
        at = next;
    }
    if (values[2] <= 0 || values[3] <= 0 || values[2] > PLACE_LIMIT || values[3] > PLACE_LIMIT)
        return std::nullopt;
    // A place far beyond any desktop (a file edited by hand) is taken to the edge of reason, so that
    // adding a size to it can never overflow; Restore then brings it onto a screen.
    return WindowRect{std::clamp(values[0], -PLACE_LIMIT, PLACE_LIMIT),
                      std::clamp(values[1], -PLACE_LIMIT, PLACE_LIMIT), values[2], values[3]};
}

bool SdlWindowPlacement::Save(const std::string& file, const WindowRect& rect) {
    const std::string text = std::to_string(rect.x) + ' ' + std::to_string(rect.y) + ' ' +
                             std::to_string(rect.w) + ' ' + std::to_string(rect.h) + '\n';
    std::string why;
    if (WriteFileAtomically(file, text, &why)) return true;
    Log::Warning("Could not save the window's place in " + file + ": " + why);
    return false;
}

WindowRect SdlWindowPlacement::Initial(const std::string& file, const std::vector<WindowRect>& usableAreas) {
    // Four numbers take a few dozen bytes; anything much longer, or a FIFO under that name, is no
    // placement this game wrote.
    const BoundedFile::Result read = BoundedFile::Read(file, MAX_FILE_BYTES);
    if (std::optional<WindowRect> saved = read.ok() ? Parse(read.contents) : std::nullopt)
        return Restore(*saved, usableAreas);
    if (read.status != BoundedFile::Status::Missing && !read.ok())
        Log::Warning("The window's remembered place in " + file + " is ignored: " + read.error);
    return FitPortrait(usableAreas.empty() ? WindowRect{0, 0, 540, 960 + TITLE_BAR_ALLOWANCE}
                                           : usableAreas.front());
}

std::vector<WindowRect> SdlWindowPlacement::UsableAreas() {
    std::vector<WindowRect> areas;
    // SDL returns a negative count on failure, which skips the loop and gives an empty list.
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

bool SdlWindowPlacement::Fullscreen() const {
    // The desktop flag has more than one bit and shares one with exclusive full screen, so the
    // whole mask is compared.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

WindowRect SdlWindowPlacement::Windowed() const {
    if (windowed_ && Fullscreen()) return *windowed_;
    WindowRect rect;
    SDL_GetWindowPosition(window_, &rect.x, &rect.y);
    SDL_GetWindowSize(window_, &rect.w, &rect.h);
    return rect;
}

void SdlWindowPlacement::ToggleFullscreen() {
    if (fixedShape_) {
        Log::Info("The window keeps the shape of the phone it poses as: no full screen");
        return;
    }
    const bool leaving = Fullscreen();
    // Read before the switch, since afterwards SDL would report the full-screen size.
    const WindowRect before = Windowed();
    if (SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("Could not switch full screen: ") + SDL_GetError());
        return;
    }
    if (!leaving) {
        windowed_ = before;
        return;
    }
    // A window manager puts the window back by itself; without one the window keeps the screen's
    // size. Setting both again is harmless in the first case and needed in the second.
    SDL_SetWindowSize(window_, before.w, before.h);
    SDL_SetWindowPosition(window_, before.x, before.y);
    windowed_.reset();
}

}  // namespace engine
