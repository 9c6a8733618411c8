#pragma once
// Phones the desktop front end and the headless runner can pose as, so a designer sees (and a test
// checks) how a screen fits a notched or a very tall phone without holding one: the full resolution
// in pixels, the platform the game would report, and the safe-area insets the system would report
// there (the notch and the home indicator on an iPhone X; nothing on the others).
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/objects/backend.h"

namespace engine {

struct DeviceProfile {
    std::string_view name;         // as given to --device
    std::string_view description;  // one line for --device list
    Vec2i screen;                  // portrait, pixels
    RuntimePlatform platform;
    // Pixels the system keeps for itself at each edge.
    int insetTop = 0, insetBottom = 0, insetLeft = 0, insetRight = 0;

    // The safe area (origin lower left) on a screen of `size` pixels that shows this device scaled
    // (a window smaller than the phone): the insets scale with the screen.
    Rect SafeAreaAt(Vec2i size) const;
    Rect SafeArea() const { return SafeAreaAt(screen); }
};

std::span<const DeviceProfile> DeviceProfiles();
// The profile of that name; null when there is none.
const DeviceProfile* FindDeviceProfile(std::string_view name);
// Every profile, one line each: name, resolution, platform and insets, for --device list.
std::string DeviceProfileList();

}  // namespace engine
