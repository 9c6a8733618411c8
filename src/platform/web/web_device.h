#pragma once
// The browser as the game's device: the canvas's size in pixels, the safe area the page's CSS
// reports, the browser's languages, opening an address in a new tab, and the data folder that the
// store keeps on IndexedDB.
#include <string>
#include <vector>

#include "platform/engine/objects/backend.h"

namespace engine {

class WebDevice : public DeviceServices {
  public:
    // Where the saved files live: a folder mounted on IndexedDB (WebStoreSync).
    static constexpr const char* DATA_DIRECTORY = "/data/";

    Vec2i ScreenSize() const override;
    Rect SafeArea() const override;
    // A CSS pixel is a dp: the canvas counts device pixels, devicePixelRatio of them a CSS pixel.
    float Dpi() const override;
    RuntimePlatform Platform() const override { return RuntimePlatform::WebGLPlayer; }
    bool InternetReachable() const override;
    // Only http and https addresses open, each in a new tab without a way back to this page.
    bool OpenURL(const std::string& url) override;
    std::vector<std::string> PreferredLanguages() const override;
    std::string DataDirectory() const override { return DATA_DIRECTORY; }
};

}  // namespace engine
