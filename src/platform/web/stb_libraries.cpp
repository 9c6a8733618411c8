// The one place the stb libraries' code is compiled (their headers hold it behind these macros).
// The pictures the game downloads (promotion icons) are PNG, JPEG or GIF.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#include <stb/stb_image.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
