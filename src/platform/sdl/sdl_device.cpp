/*
 * Answers the engine's questions about the desktop from SDL, the route tables under /proc/net and
 * environment variables. Sizes start at ScreenSize, which Dpi and SafeArea build on, so a change
 * there moves both. While a profile is posed, SafeArea and Platform answer from it instead. The
 * static functions do the parsing on plain text and lists; the const members fetch that input and
 * pass it on. No answer is kept between calls, so each one is worked out afresh.
 */
#include "platform/sdl/sdl_device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/engine/objects/log.h"

namespace engine {
namespace {

// A file that cannot be opened reads as empty text, in which the route parsers find no route.
// Reading runs to the end of the stream because files under /proc report a size of zero.
std::string ReadSmallFile(const char* path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The views point into the given text, which must outlive them. Empty lines are kept, but a final
// newline adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        // Without this exit, npos + 1 would wrap to 0, nothing would be removed and the loop would
        // never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Trailing blanks leave start at the end of the line with nothing after it; the test keeps
        // that from becoming an empty field.
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

bool IsLoopback(std::string_view interfaceName) {
    return interfaceName == "lo";
}

}  // namespace

SdlDevice::SdlDevice(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

Vec2i SdlDevice::ScreenSize() const {
    int w = 0, h = 0;
    // The renderer's output is preferred; the window's size is the fallback when there is no
    // renderer or SDL reports an error.
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) return {w, h};
#if SDL_VERSION_ATLEAST(2, 26, 0)
    if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
#else
    if (window_) SDL_GetWindowSize(window_, &w, &h);
#endif
    return {w, h};
}

float SdlDevice::Dpi() const {
    int points = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &points, &h);
    const int pixels = ScreenSize().x;
    // Covers a missing window, which leaves points at 0, and keeps the division below from
    // dividing by zero. Otherwise a window 800 points wide with 1600 pixels gives twice
    // BASELINE_DPI.
    if (points <= 0 || pixels <= 0) return BASELINE_DPI;
    return BASELINE_DPI * float(pixels) / float(points);
}

Rect SdlDevice::SafeArea() const {
    const Vec2i size = ScreenSize();
    if (pose_) return pose_->SafeAreaAt(size);
    return Rect{0, 0, float(size.x), float(size.y)};
}

RuntimePlatform SdlDevice::Platform() const {
    return pose_ ? pose_->platform : RuntimePlatform::LinuxPlayer;
}

// /proc/net/route: a header line, then "Iface Destination Gateway Flags ..." with hexadecimal
// fields. A default route has destination 00000000 and the "up" flag (1).
bool SdlDevice::HasDefaultRouteV4(std::string_view procNetRoute) {
    std::vector<std::string_view> lines = Lines(procNetRoute);
    // Starting at 1 skips the header; empty text has no lines, so the loop does not run.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string_view> f = Fields(lines[i]);
        // The field count is tested first, since f[3] is read below. A line "eth0 00000000
        // 0102A8C0 0003" passes, and its flags 3 contain the bit 1.
        if (f.size() < 4 || IsLoopback(f[0]) || f[1] != "00000000") continue;
        // A view has no terminating null, which strtoul needs, hence the copy.
        unsigned long flags = std::strtoul(std::string(f[3]).c_str(), nullptr, 16);
        if (flags & 0x1u) return true;
    }
    return false;
}

// /proc/net/ipv6_route: "dest destPrefixLen src srcPrefixLen nextHop metric refs use flags iface",
// no header. A default route is ::/0 (32 zeros, prefix 00) that is up and not a reject route.
bool SdlDevice::HasDefaultRouteV6(std::string_view procNetIpv6Route) {
    for (std::string_view line : Lines(procNetIpv6Route)) {
        std::vector<std::string_view> f = Fields(line);
        // The interface is the tenth field here, so the count must be checked before f[9] is
        // touched.
        if (f.size() < 10 || IsLoopback(f[9])) continue;
        if (f[0] != std::string(32, '0') || f[1] != "00") continue;
        unsigned long flags = std::strtoul(std::string(f[8]).c_str(), nullptr, 16);
        constexpr unsigned long RTF_UP = 0x1, RTF_REJECT = 0x200;
        // Flags 00000003 count as a route; 00000201 is up but rejects its traffic, so the search
        // goes on.
        if ((flags & RTF_UP) && !(flags & RTF_REJECT)) return true;
    }
    return false;
}

bool SdlDevice::InternetReachable() const {
    // Each temporary string lives until the whole expression is done, so the views into it stay
    // valid. The IPv6 table is read only when IPv4 has no default route.
    return HasDefaultRouteV4(ReadSmallFile("/proc/net/route")) ||
           HasDefaultRouteV6(ReadSmallFile("/proc/net/ipv6_route"));
}

// Requires a letter, then letters, digits, "+", "-" or "." up to the first colon. "mailto:x"
// passes; "/tmp/x" has no colon, and "-a:b" does not start with a letter.
bool SdlDevice::IsOpenableUrl(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) || c == ' '; });
}

bool SdlDevice::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Not opening \"" + url + "\": not an address with a scheme");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

std::vector<std::string> SdlDevice::LanguagesOf(const std::vector<std::string>& localeLanguages) {
    std::vector<std::string> out;
    for (const std::string& locale : localeLanguages) {
        // Cuts at the first separator: "de_DE.UTF-8" becomes "de" and "pt-BR" becomes "pt".
        // Without a separator the whole string is kept.
        std::string language = locale.substr(0, locale.find_first_of("_-.@"));
        std::transform(language.begin(), language.end(), language.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        // "C.UTF-8" arrives here as "c": it and "posix" name no human language.
        if (language.empty() || language == "c" || language == "posix") continue;
        // Keeping the first occurrence preserves the order of preference.
        if (std::find(out.begin(), out.end(), language) == out.end()) out.push_back(language);
    }
    return out;
}

std::vector<std::string> SdlDevice::PreferredLanguages() const {
    std::vector<std::string> languages;
    // The messages locale as the C library picks it (LANGUAGE's list, then the first of LC_ALL,
    // LC_MESSAGES and LANG that is set): SDL reads only LANG and LANGUAGE, so a desktop whose messages
    // alone are in another language would be missed.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        // "de:en" yields "de", then "en". An empty entry, as in "de::en", is added too and dropped
        // later by LanguagesOf.
        for (std::string_view rest = list; !rest.empty();) {
            const size_t colon = rest.find(':');
            languages.emplace_back(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value) {
            languages.emplace_back(value);
            break;
        }
    }
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null. The strings are copied, so the
        // array can be freed right after.
        for (SDL_Locale* l = locales; l->language; ++l) languages.emplace_back(l->language);
        SDL_free(locales);
    }
    return LanguagesOf(languages);
}

std::string SdlDevice::DataDirectory() const {
    if (const char* dir = std::getenv("HEXFILL_DATA_DIR"); dir && *dir) {
        std::string path = dir;
        if (path.back() != '/') path += '/';
        // With an error code a failure does not throw; it is logged and the path is still
        // returned.
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) Log::Error("HEXFILL_DATA_DIR " + path + " could not be created: " + ec.message());
        return path;
    }
    // SDL allocates this string and the caller owns it, so it is copied and then freed.
    char* pref = SDL_GetPrefPath("hexfill", "hexfill");
    if (!pref) {
        Log::Error(std::string("No folder for saved data (") + SDL_GetError() +
                   "); using the current folder");
        return "./";
    }
    std::string path = pref;
    SDL_free(pref);
    // Each return path ends in a slash, so a file name can be appended directly.
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace engine
