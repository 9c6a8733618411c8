#pragma once
// What the game may ask of a desktop: the drawable's size, the platform, whether a network looks
// reachable, opening addresses in the browser, the user's languages and where saves live.
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/device/device_profiles.h"
#include "platform/engine/objects/backend.h"

namespace engine {

class SdlDevice : public DeviceServices {
  public:
    // Either may be null (the size then reads as 0 x 0); both stay the caller's.
    SdlDevice(SDL_Window* window, SDL_Renderer* renderer);

    Vec2i ScreenSize() const override;
    // A desktop window has no notch: the whole drawable, unless the window poses as a phone.
    Rect SafeArea() const override;
    RuntimePlatform Platform() const override;
    // A dp is one window point: what the desktop's own scale setting sizes for reading at arm's
    // length, and what a browser takes a CSS pixel to be. On a high-DPI window a point is several
    // drawable pixels. The monitor's physical density (often reported as a fixed 96 by X11) is not
    // used: a desktop is not held like a phone, and the pointer is finer than a thumb.
    float Dpi() const override;
    // True when the kernel has a default route (IPv4 or IPv6). This is what the phone's "reachable
    // via a carrier or Wi-Fi" answer amounts to: it says a network is configured, not that a given
    // server answers, and it costs two small file reads and no network traffic.
    bool InternetReachable() const override;
    // Hands the address to the desktop's browser. Only addresses that start with a scheme
    // ("https:", "mailto:", ...) are passed on, so nothing can be taken for an option or a file.
    bool OpenURL(const std::string& url) override;
    std::vector<std::string> PreferredLanguages() const override;
    // HEXFILL_DATA_DIR when set (created if missing), else SDL's per-user folder for hexfill.
    std::string DataDirectory() const override;

    // Poses as a phone (null: the desktop again): the window shows the phone's screen scaled, so
    // the safe area is the phone's insets scaled to the drawable, and the platform is the phone's.
    // The profile stays the caller's.
    void Pose(const DeviceProfile* profile) { pose_ = profile; }

    // The parts, as pure functions for tests.
    static bool HasDefaultRouteV4(std::string_view procNetRoute);
    static bool HasDefaultRouteV6(std::string_view procNetIpv6Route);
    static bool IsOpenableUrl(std::string_view url);
    // Language codes of locales in order: lower case, without country, without repeats.
    static std::vector<std::string> LanguagesOf(const std::vector<std::string>& localeLanguages);

  private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    const DeviceProfile* pose_ = nullptr;
};

}  // namespace engine
