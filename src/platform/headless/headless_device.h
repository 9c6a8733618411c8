#pragma once
// A device whose every answer can be set: tests pose as a phone of any shape, online or not. Nothing
// leaves the process: every address the game opens is written down instead.
#include <string>
#include <vector>

#include "platform/engine/device/device_profiles.h"
#include "platform/engine/objects/backend.h"

namespace engine {

class HeadlessDevice : public DeviceServices {
  public:
    Vec2i screenSize{1080, 1920};
    Rect safeArea{0, 0, 1080, 1920};
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    float dpi = BASELINE_DPI;
    bool internetReachable = true;
    std::vector<std::string> languages{"en"};
    std::string dataDirectory = "./";
    // Every address opened, in order, and those of them opened as the game's own store page.
    std::vector<std::string> openedUrls;
    std::vector<std::string> openedStorePages;

    // Sets the screen and a safe area covering all of it.
    void SetScreen(int width, int height) {
        screenSize = {width, height};
        safeArea = {0, 0, float(width), float(height)};
    }
    // Poses as the phone: its full resolution, its safe area and its platform.
    void Pose(const DeviceProfile& profile) {
        screenSize = profile.screen;
        safeArea = profile.SafeArea();
        platform = profile.platform;
    }

    Vec2i ScreenSize() const override { return screenSize; }
    Rect SafeArea() const override { return safeArea; }
    RuntimePlatform Platform() const override { return platform; }
    float Dpi() const override { return dpi; }
    bool InternetReachable() const override { return internetReachable; }
    bool OpenURL(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }
    bool OpenStorePage(const std::string& url) override {
        openedStorePages.push_back(url);
        return OpenURL(url);
    }
    std::vector<std::string> PreferredLanguages() const override { return languages; }
    std::string DataDirectory() const override { return dataDirectory; }
};

}  // namespace engine
