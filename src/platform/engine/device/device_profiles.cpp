/*
 * Holds a fixed table of phones and answers from it: lookup by name, a printable list, and the
 * safe area at a given window size. The table lasts as long as the program, so the spans and
 * pointers handed out stay valid.
 */
#include "platform/engine/device/device_profiles.h"

#include <cstdio>

namespace engine {
namespace {

// The iPhone X reports 44 points above (the notch) and 34 below (the home indicator) at 3 pixels a
// point; the 16:9 phone is shaped like the iPhones before it, whose safe area is the whole screen.
constexpr DeviceProfile PROFILES[] = {
    {"iphone-x",
     "iPhone X: a notch above and a home indicator below",
     {1125, 2436},
     RuntimePlatform::IPhonePlayer,
     132,
     102,
     0,
     0},
    {"android-tall",
     "a tall 20:9 Android phone, no inset",
     {1080, 2400},
     RuntimePlatform::Android,
     0,
     0,
     0,
     0},
    {"phone-16-9",
     "a 16:9 phone (iPhone 8 Plus shape), no inset",
     {1080, 1920},
     RuntimePlatform::IPhonePlayer,
     0,
     0,
     0,
     0},
};

const char* PlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::IPhonePlayer:
            return "iPhone";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::LinuxPlayer:
            return "Linux";
        case RuntimePlatform::WindowsPlayer:
            return "Windows";
        case RuntimePlatform::OSXPlayer:
            return "macOS";
        case RuntimePlatform::WebGLPlayer:
            return "Web";
    }
    return "?";
}

}  // namespace

// Each axis scales by itself. The iPhone X shown at 375 x 812 has a factor of 1/3, so its insets
// of 132 and 102 become 44 and 34, and the safe area is 375 x 734 starting at y = 34. A profile
// without a screen size leaves the insets unscaled instead of dividing by zero.
Rect DeviceProfile::SafeAreaAt(Vec2i size) const {
    const float sx = screen.x > 0 ? float(size.x) / float(screen.x) : 1.f;
    const float sy = screen.y > 0 ? float(size.y) / float(screen.y) : 1.f;
    const float left = float(insetLeft) * sx, right = float(insetRight) * sx;
    const float top = float(insetTop) * sy, bottom = float(insetBottom) * sy;
    return {left, bottom, float(size.x) - left - right, float(size.y) - bottom - top};
}

std::span<const DeviceProfile> DeviceProfiles() {
    return PROFILES;
}

// The match is exact, including case.
const DeviceProfile* FindDeviceProfile(std::string_view name) {
    for (const DeviceProfile& p : PROFILES)
        if (p.name == name) return &p;
    return nullptr;
}

std::string DeviceProfileList() {
    std::string out;
    for (const DeviceProfile& p : PROFILES) {
        char line[160];
        // A string_view need not end in a zero byte, so the name is copied into a string and the
        // description is printed with an explicit length. A line longer than 159 characters would
        // be cut, losing its line break.
        std::snprintf(line, sizeof line, "%-14s %4d x %-4d %-8s insets top %d, bottom %d  %.*s\n",
                      std::string(p.name).c_str(), p.screen.x, p.screen.y, PlatformName(p.platform),
                      p.insetTop, p.insetBottom, int(p.description.size()), p.description.data());
        out += line;
    }
    return out;
}

}  // namespace engine
