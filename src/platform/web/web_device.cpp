/*
 * Answers the engine's questions about screen, network and languages by asking the browser.
 * Nothing is cached, so a resize or a changed pixel ratio shows at the next call. Sizes are in
 * canvas pixels, which is why SafeArea scales the page's CSS insets by the device pixel ratio.
 */
#include "platform/web/web_device.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/net/http_client.h"

namespace engine {
namespace {

// The page's safe-area insets in CSS pixels (the shell sets them from env(safe-area-inset-*)).
double Inset(const char* side) {
    // parseFloat drops the unit, so "47px" gives 47; an unset property gives NaN, which becomes 0.
    return EM_ASM_DOUBLE(
        {
            const value =
                getComputedStyle(document.documentElement).getPropertyValue('--safe-' + UTF8ToString($0));
            const number = parseFloat(value);
            return isFinite(number) ? number : 0;
        },
        side);
}

}  // namespace

float WebDevice::Dpi() const {
    const double ratio = emscripten_get_device_pixel_ratio();
    return ratio > 0 ? BASELINE_DPI * float(ratio) : BASELINE_DPI;
}

Vec2i WebDevice::ScreenSize() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    return {w, h};
}

Rect WebDevice::SafeArea() const {
    const Vec2i size = ScreenSize();
    const float ratio = float(emscripten_get_device_pixel_ratio());
    // At ratio 3, insets of 47 above and 34 below become 141 and 102, so a canvas 2532 high leaves
    // a rectangle at y 102, 2289 high.
    const float top = float(Inset("top")) * ratio, bottom = float(Inset("bottom")) * ratio;
    const float left = float(Inset("left")) * ratio, right = float(Inset("right")) * ratio;
    // Origin lower left, as the engine counts.
    return Rect{left, bottom, float(size.x) - left - right, float(size.y) - top - bottom};
}

bool WebDevice::InternetReachable() const {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

bool WebDevice::OpenURL(const std::string& url) {
    if (!HttpClient::IsAcceptedUrl(url)) return false;
    // noopener: the new tab gets no handle on the game's page (and window.open then answers null,
    // so whether a blocker stopped it cannot be told).
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
}

std::vector<std::string> WebDevice::PreferredLanguages() const {
    // Order of preference is kept and regions are cut: "de-AT", "en-US" arrive as "de,en". "en-US"
    // and "en" together give "en" twice.
    char* joined = reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT({
        const text = (navigator.languages || [navigator.language || 'en'])
                         .map(function(l) { return String(l).split('-')[0].toLowerCase(); })
                         .join(',');
        return allocateUTF8(text);
    })));
    std::vector<std::string> languages;
    std::string_view rest = joined ? joined : "";
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view one = rest.substr(0, comma);
        if (!one.empty()) languages.emplace_back(one);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // The text was allocated on the JavaScript side and is owned here. rest points into it, so it
    // is freed only after the loop has copied each part.
    std::free(joined);
    return languages;
}

}  // namespace engine
