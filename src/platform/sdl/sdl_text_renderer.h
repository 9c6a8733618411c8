#pragma once
// Draws text boxes with SDL_ttf. A string is rasterised once, anti-aliased, in white; its colour and
// alpha are applied when the texture is drawn, so a label that fades or changes colour reuses its
// texture. Textures are kept in a bounded least-recently-used cache. A label too large for its box is
// drawn at the largest size that fits it. Right-to-left text is shaped right to left in a font of its
// script.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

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

    // Where one label of the frame went: its box, and the pixels its text covers (the whole block of
    // lines as drawn, at the size that fits).
    struct Placement {
        std::string text;
        Rect box;
        SDL_Rect drawn{};
        float pixelSize = 0;  // asked for
        int drawnSize = 0;    // drawn at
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
    // Starts a new list of placements; the render backend calls it as each frame begins.
    void StartFrame() { placements_.clear(); }
    const std::vector<Placement>& Placements() const { return placements_; }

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
        bool rightToLeft;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    Rendered Rasterise(const Key& key);
    const Rendered& Find(const Key& key);

    SDL_Renderer* renderer_;
    SdlFontLibrary fonts_;
    SdlLruCache<Key, Rendered, KeyHash> cache_;
    size_t rasterised_ = 0;
    std::vector<Placement> placements_;
};

}  // namespace engine
