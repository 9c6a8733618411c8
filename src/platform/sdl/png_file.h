#pragma once
// The engine's PNG writer on the desktop (SDL_image, loaded on first use): screenshots, the maker's pictures,
// the icons the browser build is given.
#include <string>

#include "platform/engine/objects/backend.h"

namespace engine {

// False, with the reason in *why, when the picture is empty or the file cannot be written.
bool WritePngFile(const RgbaImage& image, const std::string& path, std::string* why);

}  // namespace engine
