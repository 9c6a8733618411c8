/*
 * Turns strings into textures and copies them to the renderer, fitted and aligned in a box. Draw
 * builds a Key from the text, font, size and wrapping, and Find answers it from the cache or has
 * Rasterise make the texture with a font opened through fonts_. When the result overflows the box,
 * Draw asks again with a smaller size in the key. Colour and alignment within the box are applied
 * at the copy, so they do not multiply the cached textures.
 */
#include "platform/sdl/sdl_text_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/drawing/text_direction.h"
#include "platform/engine/objects/log.h"

namespace engine {
namespace {

// Clamping comes first because a value past 255 would wrap in a Uint8: 1.2 would give 306 and end
// up as 50. 0.5 gives 127.5 and rounds to 128.
Uint8 ToByte(float channel) {
    return Uint8(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

}  // namespace

// Text larger than the box gives a negative offset, so centred text hangs over both sides equally.
// A box at x 10, 101 wide, with text 50 wide gives 35.5, which rounds to 36.
SDL_Rect SdlTextRenderer::Place(const Rect& box, int width, int height, TextAlign align) {
    float x = box.x, y = box.y;
    switch (HorizontalOf(align)) {
        case TextHorizontal::Left:
            break;
        case TextHorizontal::Center:
            x += (box.width - float(width)) / 2;
            break;
        case TextHorizontal::Right:
            x += box.width - float(width);
            break;
    }
    switch (VerticalOf(align)) {
        case TextVertical::Upper:
            break;
        case TextVertical::Middle:
            y += (box.height - float(height)) / 2;
            break;
        case TextVertical::Lower:
            y += box.height - float(height);
            break;
    }
    // Whole pixels keep the glyphs as crisp as SDL_ttf drew them.
    return SDL_Rect{int(std::floor(x + 0.5f)), int(std::floor(y + 0.5f)), width, height};
}

void SdlTextRenderer::TextureDestroyer::operator()(SDL_Texture* texture) const {
    if (texture) SDL_DestroyTexture(texture);
}

size_t SdlTextRenderer::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(k.font));
    mix(std::hash<int>()(k.pixelSize));
    mix(std::hash<int>()(k.wrapWidth));
    mix(std::hash<int>()(k.lineAlign));
    mix(std::hash<bool>()(k.rightToLeft));
    return h;
}

SdlTextRenderer::SdlTextRenderer(SDL_Renderer* renderer, Options options)
    : renderer_(renderer),
      fonts_(std::move(options.fontDirectories), options.fontCapacity),
      cache_(options.textureCapacity) {}

SdlTextRenderer::~SdlTextRenderer() {
    Clear();
}

// Drops the textures only; the fonts stay open.
void SdlTextRenderer::Clear() {
    cache_.Clear();
}

SdlTextRenderer::Stats SdlTextRenderer::GetStats() const {
    return {cache_.Size(), rasterised_, fonts_.OpenFontCount()};
}

SdlTextRenderer::Rendered SdlTextRenderer::Rasterise(const Key& key) {
    // Counts attempts, so failed strings are included.
    ++rasterised_;
    Rendered out;
    TTF_Font* font = fonts_.Open(key.font, key.pixelSize);
    if (!font) return out;
#if SDL_TTF_VERSION_ATLEAST(2, 20, 0)
    // The direction and script belong to the open font, which texts of either direction may share.
    TTF_SetFontDirection(font, key.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, key.rightToLeft ? "Arab" : "Latn");
#endif

    // Drawn in white because Draw tints the texture by multiplication, which lets one texture
    // serve every colour.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    // Negative means a single line, 0 breaks only at newlines, and a positive width in pixels also
    // wraps words.
    if (key.wrapWidth < 0) {
        surface = TTF_RenderUTF8_Blended(font, key.text.c_str(), white);
    } else {
#if SDL_TTF_VERSION_ATLEAST(2, 20, 0)
        TTF_SetFontWrappedAlign(font, key.lineAlign);
#endif
        surface = TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), white, Uint32(key.wrapWidth));
    }
    if (!surface) {
        Log::Warning("Text \"" + key.text + "\" could not be drawn: " + TTF_GetError());
        return out;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    out.width = surface->w;
    out.height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        Log::Warning("Text \"" + key.text + "\" could not be drawn: " + SDL_GetError());
        return out;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    out.texture.reset(texture);
    return out;
}

// The reference holds only until a later miss, whose insertion may evict this entry.
const SdlTextRenderer::Rendered& SdlTextRenderer::Find(const Key& key) {
    // A failed string is cached too (with no texture), so it is not retried and logged every frame.
    Rendered* rendered = cache_.Find(key);
    if (!rendered) rendered = &cache_.Insert(key, Rasterise(key));
    return *rendered;
}

void SdlTextRenderer::Draw(const TextDraw& text) {
    // Written as a negated comparison so that a NaN size is rejected too.
    if (text.text.empty() || !(text.pixelSize > 0) || text.color.a <= 0) return;
    int pixelSize = std::max(1, int(std::lround(text.pixelSize)));
    const bool multiLine = text.wrap || text.text.find('\n') != std::string::npos;
    int wrapWidth = -1;
    if (multiLine) wrapWidth = text.wrap ? std::max(0, int(std::floor(text.box.width))) : 0;
    // Stays 0 for a single line, so differently aligned labels share one texture.
    int lineAlign = 0;
#if SDL_TTF_VERSION_ATLEAST(2, 20, 0)
    if (multiLine) {
        TextHorizontal h = HorizontalOf(text.align);
        lineAlign = h == TextHorizontal::Left     ? TTF_WRAPPED_ALIGN_LEFT
                    : h == TextHorizontal::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                  : TTF_WRAPPED_ALIGN_RIGHT;
    }
#endif
    const bool rightToLeft = IsRightToLeft(text.text);
    Key key{rightToLeft ? ForRightToLeftShaping(text.text) : text.text,
            rightToLeft ? RightToLeftFamilyFor(text.font) : text.font,
            pixelSize,
            wrapWidth,
            lineAlign,
            rightToLeft};

    // A label that overflows its box (a long word, a large text size) is drawn smaller until it fits;
    // every size tried stays cached, so this costs nothing on the frames after.
    const Rendered* rendered = &Find(key);
    // One pixel of excess is tolerated in each direction.
    auto overflows = [&text](const Rendered& r) {
        return r.texture && (float(r.width) > text.box.width + 1 || float(r.height) > text.box.height + 1);
    };
    // After eight tries the text is drawn even if it still overflows.
    for (int tries = 0; overflows(*rendered) && key.pixelSize > 1 && tries < 8; ++tries) {
        const float fit =
            std::min(text.box.width / float(rendered->width), text.box.height / float(rendered->height));
        // Wrapped lines rewrap at a smaller size, so the block shrinks faster than the size does.
        const int smaller = wrapWidth > 0 ? int(float(key.pixelSize) * std::sqrt(std::max(fit, 0.f)))
                                          : int(float(key.pixelSize) * fit);
        // At least one pixel smaller each time, so the loop always advances. With size 40 and a
        // fit of 0.5, a single line goes to 20 and a wrapped block to 28.
        key.pixelSize = std::clamp(smaller, 1, key.pixelSize - 1);
        rendered = &Find(key);
    }
    if (!rendered->texture) return;

    SDL_Texture* texture = rendered->texture.get();
    // Set on every draw, since the shared texture keeps the tint of its last use.
    SDL_SetTextureColorMod(texture, ToByte(text.color.r), ToByte(text.color.g), ToByte(text.color.b));
    SDL_SetTextureAlphaMod(texture, ToByte(text.color.a));
    SDL_Rect dst = Place(text.box, rendered->width, rendered->height, text.align);
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
    // Records the text as given, before any right-to-left shaping, with both the requested and the
    // drawn size.
    placements_.push_back({text.text, text.box, dst, text.pixelSize, key.pixelSize});
}

}  // namespace engine
