// Any bytes as window.txt, the window's remembered place and size. Whatever the bytes, the reader
// returns; a place it reads is restored wholly onto one of the displays, and that rectangle, written
// the way the game saves it, reads back the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_window_placement.h"

namespace {

using engine::SdlWindowPlacement;
using engine::WindowRect;

bool Inside(const WindowRect& r, const WindowRect& area) {
    return r.x >= area.x && r.y >= area.y &&
           static_cast<long long>(r.x) + r.w <= static_cast<long long>(area.x) + area.w &&
           static_cast<long long>(r.y) + r.h <= static_cast<long long>(area.y) + area.h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<WindowRect> saved = SdlWindowPlacement::Parse(text);
    if (!saved) return 0;
    // One display, and two side by side with the second turned upright and standing higher.
    const std::vector<std::vector<WindowRect>> setups = {
        {{0, 0, 1920, 1080}},
        {{0, 0, 2560, 1440}, {2560, -400, 1080, 1920}},
    };
    for (const std::vector<WindowRect>& areas : setups) {
        const WindowRect restored = SdlWindowPlacement::Restore(*saved, areas);
        bool shown = false;
        for (const WindowRect& area : areas) shown = shown || Inside(restored, area);
        if (!shown) __builtin_trap();
        const std::string written = std::to_string(restored.x) + ' ' + std::to_string(restored.y) + ' ' +
                                    std::to_string(restored.w) + ' ' + std::to_string(restored.h) + '\n';
        if (SdlWindowPlacement::Parse(written) != restored) __builtin_trap();
    }
    return 0;
}
