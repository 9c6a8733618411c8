#pragma once
// Textures made at run time, as the game sees them: from pixels or from a picture's encoded bytes
// (a download), and freed again. Each call goes to the running front end's renderer; without one
// (a run that draws nothing) nothing is made.
#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/objects/backend.h"

namespace engine {

class Textures {
  public:
    // 0 when it cannot be made.
    static TextureId Create(const RgbaImage& image);
    // A picture no larger than maxSize either way; 0, with the reason in *why, when it cannot be read
    // or is larger. *size is its size in pixels.
    static TextureId CreateFromEncoded(std::span<const uint8_t> bytes, Vec2i maxSize, Vec2i* size,
                                       std::string* why);
    // Frees a texture made here; 0 is ignored.
    static void Destroy(TextureId texture);
};

}  // namespace engine
