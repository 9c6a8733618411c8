#pragma once
// The application as the game sees it: quit, pause state, the device it runs on.
#include <string>

#include "platform/engine/objects/backend.h"

namespace engine {

class Application {
  public:
    static void Quit();  // asks the front end to end the run after this frame
    static bool isPaused();
    static RuntimePlatform platform();
    static bool internetReachable();
    // Through the front end's UrlOpener; false when nothing opened it.
    static bool OpenURL(const std::string& url);
    static bool OpenStorePage(const std::string& url);
    static std::string dataDirectory();
    static DeviceServices& device();
};

class Screen {
  public:
    static int width();
    static int height();
    static Rect safeArea();
};

}  // namespace engine
