/*
 * Looks up SDL_image's functions by name in a shared library at run time, so callers use a table
 * of pointers instead of linking to it.
 */
#include "platform/sdl/sdl_image_library.h"

#include "platform/engine/files/shared_library.h"

#ifndef HEXFILL_IMAGE_LIBRARY
// Applies only when the build has not defined its own library name.
#define HEXFILL_IMAGE_LIBRARY "libSDL2_image-2.0.so.0"
#endif

namespace engine {

const ImageLibrary* Images(std::string* why) {
    auto take = [](SharedLibrary& library, ImageLibrary& images) {
        library.Take(images.LoadPNG_RW, "IMG_LoadPNG_RW");
        library.Take(images.LoadGIF_RW, "IMG_LoadGIF_RW");
        library.Take(images.LoadJPG_RW, "IMG_LoadJPG_RW");
        library.Take(images.LoadTexture, "IMG_LoadTexture");
        library.Take(images.SavePNG, "IMG_SavePNG");
        return std::string();
    };
    return SharedLibrary::LoadOnce<ImageLibrary>(HEXFILL_IMAGE_LIBRARY, why, take);
}

}  // namespace engine
