#pragma once
// Reading the screen back for pictures the game makes of itself (the level maker's screenshots).
// Only a front end that draws can do it; elsewhere every call answers false.
#include <string>

#include "platform/engine/objects/backend.h"

namespace engine {

class ScreenCapture {
  public:
    // Draws the current frame again, as the camera and the objects are now, without showing it.
    static bool DrawFrame();
    // The frame drawn last and not yet shown, rows top to bottom.
    static bool ReadFrame(RgbaImage& out);
    // Writes a PNG file; false, with the reason in *why, when it cannot.
    static bool WritePng(const RgbaImage& image, const std::string& path, std::string* why);
};

}  // namespace engine
