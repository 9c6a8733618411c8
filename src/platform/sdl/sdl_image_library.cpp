#include "platform/sdl/sdl_image_library.h"

#include <mutex>

#include "platform/engine/files/shared_library.h"

#ifndef HEXFILL_IMAGE_LIBRARY
#define HEXFILL_IMAGE_LIBRARY "libSDL2_image-2.0.so.0"
#endif

namespace engine {

const ImageLibrary* Images(std::string* why) {
    static ImageLibrary images;
    static const ImageLibrary* loaded = nullptr;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        static SharedLibrary library(HEXFILL_IMAGE_LIBRARY);
        library.Take(images.LoadPNG_RW, "IMG_LoadPNG_RW");
        library.Take(images.LoadGIF_RW, "IMG_LoadGIF_RW");
        library.Take(images.LoadJPG_RW, "IMG_LoadJPG_RW");
        library.Take(images.LoadTexture, "IMG_LoadTexture");
        library.Take(images.SavePNG, "IMG_SavePNG");
        if (library.ok())
            loaded = &images;
        else
            failure = library.failure();
    });
    if (!loaded && why) *why = failure;
    return loaded;
}

}  // namespace engine
