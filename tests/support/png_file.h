#pragma once
// PNG files of the tests, through SDL_image: the pictures render tests keep for a person to look at,
// and the screenshots the game and the maker wrote, read back as RGBA rows from the top.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/objects/backend.h"

namespace hexfill::test {

inline bool WritePng(const engine::RgbaImage& image, const std::string& file) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// The picture in `file`, or nothing when it is no PNG SDL_image can read.
inline std::optional<engine::RgbaImage> ReadPng(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    engine::RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        std::copy(row, row + size_t(rgba->w) * 4,
                  image.pixels.begin() + ptrdiff_t(size_t(y) * size_t(rgba->w) * 4));
    }
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace hexfill::test
