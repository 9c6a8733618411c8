#pragma once
// Text with stb_truetype and the DejaVu fonts: glyphs are rasterised once per font, size and
// character into one-channel atlas pages, filled on demand, and every label is drawn as quads from
// them, tinted by its colour. Memory is bounded: at most MAX_PAGES pages of ATLAS_SIZE x ATLAS_SIZE
// bytes; when they are full, all glyphs are let go and the ones still shown come back as they are
// drawn again. Right-to-left text is shaped and ordered by the browser (web_text.js) into one texture
// per label, kept for the labels drawn most recently. A label too large for its box is drawn at the
// largest size that fits it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/objects/backend.h"

namespace engine {

class WebRenderBackend;

class WebTextRenderer {
  public:
    static constexpr int ATLAS_SIZE = 1024;
    static constexpr int MAX_PAGES = 6;  // 6 MB of glyphs at most

    // Fonts are read from this folder as FAMILY.ttf.
    explicit WebTextRenderer(std::string fontDirectory);
    ~WebTextRenderer();
    WebTextRenderer(const WebTextRenderer&) = delete;
    WebTextRenderer& operator=(const WebTextRenderer&) = delete;

    static constexpr size_t MAX_LABEL_TEXTURES = 64;

    void Draw(WebRenderBackend& render, const TextDraw& text);
    size_t AtlasBytes() const { return pages_.size() * size_t(ATLAS_SIZE) * ATLAS_SIZE + labelBytes_; }
    size_t GlyphCount() const { return glyphs_.size(); }

  private:
    struct Font;
    struct Glyph {
        int page = -1;  // -1: nothing to draw (a space)
        int x = 0, y = 0, width = 0, height = 0;
        float offsetX = 0, offsetY = 0, advance = 0;
    };
    struct Page {
        uint32_t texture = 0;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    struct Line {
        std::vector<uint32_t> codes;
        float width = 0;
    };
    struct Label {
        uint32_t texture = 0;  // 0: nothing to draw
        int width = 0, height = 0;
        int drawnSize = 0;
        uint64_t lastUse = 0;
    };

    Font* FontOf(const std::string& family);
    const Glyph& GlyphOf(WebRenderBackend& render, Font& font, float scale, int pixelSize, uint32_t code);
    bool Place(WebRenderBackend& render, int width, int height, int& page, int& x, int& y);
    float Advance(Font& font, float scale, uint32_t code, uint32_t next);
    std::vector<Line> Layout(Font& font, float scale, const std::vector<uint32_t>& codes, float wrapWidth);
    void Forget(WebRenderBackend& render);
    void DrawRightToLeft(WebRenderBackend& render, const TextDraw& text, int pixelSize);
    // The browser's drawing of a label at one size; false while its font is still loading.
    bool RenderRightToLeft(WebRenderBackend& render, const TextDraw& text, const std::string& family,
                           int pixelSize, Label& out);

    std::string fontDirectory_;
    std::unordered_map<std::string, std::unique_ptr<Font>> fonts_;  // null: could not be read
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<Page> pages_;
    std::unordered_map<std::string, Label> labels_;  // by text, family, size, box and alignment
    size_t labelBytes_ = 0;
    uint64_t uses_ = 0;
};

}  // namespace engine
