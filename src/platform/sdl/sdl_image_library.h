#pragma once
// SDL_image and its decoders (TIFF, WebP, JPEG and what they bring) are loaded with the first
// picture read or written: the game's own screens draw none, and pictures come only from a capture,
// the icons or a downloaded banner.
#include <SDL_image.h>

#include <string>

namespace engine {

struct ImageLibrary {
    decltype(&IMG_LoadPNG_RW) LoadPNG_RW;
    decltype(&IMG_LoadGIF_RW) LoadGIF_RW;
    decltype(&IMG_LoadJPG_RW) LoadJPG_RW;
    decltype(&IMG_LoadTexture) LoadTexture;
    decltype(&IMG_SavePNG) SavePNG;
};

// The library once loaded, or null (with the reason in *why) when it cannot be.
const ImageLibrary* Images(std::string* why);

}  // namespace engine
