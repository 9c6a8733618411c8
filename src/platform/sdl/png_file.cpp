#include "platform/sdl/png_file.h"

#include <SDL.h>

#include "platform/sdl/sdl_image_library.h"

namespace engine {

bool WritePngFile(const RgbaImage& image, const std::string& path, std::string* why) {
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        if (why) *why = "the picture is empty";
        return false;
    }
    const ImageLibrary* images = Images(why);
    if (!images) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (why) *why = SDL_GetError();
        return false;
    }
    const bool ok = images->SavePNG(surface, path.c_str()) == 0;
    if (!ok && why) *why = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
