#pragma once
// Draws text boxes with SDL_ttf. A string is rasterised once, anti-aliased, in white; its colour and
// alpha are applied when the texture is drawn, so a label that fades or changes colour reuses its
// texture. Textures are kept in a bounded least-recently-used cache.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/engine/objects/backend.h"
#include "platform/sdl/sdl_font_library.h"
#include "platform/sdl/sdl_lru_cache.h"

namespace engine {

class SdlTextRenderer {
  public:
    struct Options {
        size_t textureCapacity = 256;
        size_t fontCapacity = 32;
        std::vector<std::string> fontDirectories = SdlFontLibrary::DefaultSearchDirectories();
    };
    struct Stats {
        size_t cachedTextures = 0;
        size_t rasterised = 0;  // strings rendered by SDL_ttf so far (cache misses)
        size_t openFonts = 0;
    };

    // Rectangle (integer pixels, origin top left) where a block of the given size lands in the box.
    static SDL_Rect Place(const Rect& box, int width, int height, TextAlign align);

    SdlTextRenderer(SDL_Renderer* renderer, Options options);
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;
    ~SdlTextRenderer();

    void Draw(const TextDraw& text);
    // Drops every cached texture (they belong to the renderer and must go before it does).
    void Clear();
    Stats GetStats() const;

  private:
    struct TextureDestroyer {
        void operator()(SDL_Texture* texture) const;
    };
    struct Rendered {
        std::unique_ptr<SDL_Texture, TextureDestroyer> texture;  // null: the string could not be drawn
        int width = 0, height = 0;
    };
    struct Key {
        std::string text;
        std::string font;
        int pixelSize;
        int wrapWidth;  // -1: one line; 0: break at new lines only; > 0: also wrap at this width
        int lineAlign;  // horizontal alignment of the lines of a multi-line block
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    Rendered Rasterise(const Key& key);

    SDL_Renderer* renderer_;
    SdlFontLibrary fonts_;
    SdlLruCache<Key, Rendered, KeyHash> cache_;
    size_t rasterised_ = 0;
};

}  // namespace engine
