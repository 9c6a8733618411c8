/*
 * Draws text in two ways, chosen by Draw from the text's direction. Left-to-right text is decoded,
 * laid out in lines and drawn as one quad per glyph from shared atlas pages, which GlyphOf fills
 * on demand with stb_truetype. Right-to-left text is drawn whole by the page's script into a
 * texture per label, kept in labels_ and dropped by last use. Both ways shrink the type until the
 * text fits its box and end in the backend's DrawTriangles. The caches for fonts, glyphs and
 * labels last from frame to frame.
 */
#include "platform/web/web_text_renderer.h"

#include <emscripten.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/engine/drawing/text_direction.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/main_loop_wake.h"
#include "platform/web/web_render_backend.h"

extern "C" {
// web_text.js
uint8_t* hexfill_text_render_rtl(const char* text, const char* family, int pixelSize, int wrapWidth,
                                 int align, int* size);
// Called by web_text.js when a font it was waiting for is ready: the labels it held back are drawn.
EMSCRIPTEN_KEEPALIVE void hexfill_web_text_fonts_loaded() {
    // A label held back leaves nothing in the cache, so drawing another frame is enough to ask for
    // it again.
    engine::WakeMainLoop();
}
}

namespace engine {

// info points into bytes, so the bytes must stay unchanged for as long as the font is used.
struct WebTextRenderer::Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int index = 0;  // small number of the family, for the glyph keys
    // In the font's own units, to be multiplied by the scale. descent is normally negative, which
    // is why line heights subtract it.
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// UTF-8 to code points; a broken sequence reads as U+FFFD.
std::vector<uint32_t> Decode(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow: 0xxxxxxx none, 110xxxxx one, 1110xxxx two,
        // 11110xxx three. Anything else, such as a stray continuation byte, gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is broken too: with 3 bytes in all, a lead at
        // 1 that wants two more would need byte 3. The added 1 keeps this test from ever rejecting
        // a plain ASCII byte.
        if (extra < 0 || i + size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07 for one, two or three further
        // bytes. E2 82 AC gives 2, then 2 << 6 | 2 = 130, then 130 << 6 | 0x2c = 0x20ac, the euro
        // sign.
        uint32_t code = extra == 0 ? b : b & (0x3f >> extra);
        bool broken = false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((c >> 6) != 2) broken = true;
            code = code << 6 | (c & 0x3f);
        }
        out.push_back(broken ? 0xfffd : code);
        // After a broken sequence only the lead byte is skipped, so good characters behind it
        // survive: E2 41 42 reads as U+FFFD, 'A', 'B'.
        i += broken ? 1 : size_t(extra) + 1;
    }
    return out;
}

}  // namespace

WebTextRenderer::WebTextRenderer(std::string fontDirectory) : fontDirectory_(std::move(fontDirectory)) {}

WebTextRenderer::~WebTextRenderer() = default;

// Reads a family's file at its first use. A failure is stored as a null entry, so the file is not
// tried again and the warning appears once per family.
WebTextRenderer::Font* WebTextRenderer::FontOf(const std::string& family) {
    auto it = fonts_.find(family);
    if (it != fonts_.end()) return it->second.get();
    std::unique_ptr<Font> font;
    const std::string path = fontDirectory_ + "/" + family + ".ttf";
    std::ifstream file(path, std::ios::binary);
    if (file) {
        font = std::make_unique<Font>();
        font->bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (stbtt_InitFont(&font->info, font->bytes.data(),
                           stbtt_GetFontOffsetForIndex(font->bytes.data(), 0))) {
            // Failed families take up an entry as well, so the numbers may have gaps but do not
            // repeat. Only the low 8 bits reach the glyph key.
            font->index = int(fonts_.size()) + 1;
            stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
        } else {
            font.reset();
        }
    }
    if (!font)
        Log::Warning("Font " + family + " could not be read from " + path + "; its texts are not drawn");
    return fonts_.emplace(family, std::move(font)).first->second.get();
}

// Glyphs record a page number and a position in it, so they cannot outlive the pages and both are
// cleared together. Label textures are separate and stay.
void WebTextRenderer::Forget(WebRenderBackend& render) {
    for (const Page& page : pages_) render.DestroyTexture(page.texture);
    pages_.clear();
    glyphs_.clear();
}

// Finds room by filling shelves from left to right. A shelf is as high as its tallest glyph: after
// glyphs 12 and 20 high on the first shelf, the next one starts at y = 21 with the padding. On
// success page, x and y hold the place; false means that the glyph exceeds a page or that no
// further page may be added.
bool WebTextRenderer::Place(WebRenderBackend& render, int width, int height, int& page, int& x, int& y) {
    constexpr int PAD = 1;  // keeps filtering from reaching a neighbour's pixels
    if (width + PAD > ATLAS_SIZE || height + PAD > ATLAS_SIZE) return false;
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& p = pages_[i];
        if (p.shelfX + width + PAD > ATLAS_SIZE) {  // next shelf
            p.shelfY += p.shelfHeight + PAD;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfY + height + PAD > ATLAS_SIZE) continue;
        page = int(i);
        x = p.shelfX;
        y = p.shelfY;
        p.shelfX += width + PAD;
        p.shelfHeight = std::max(p.shelfHeight, height);
        return true;
    }
    if (int(pages_.size()) >= MAX_PAGES) return false;
    const TextureId texture = render.CreateAlphaTexture({ATLAS_SIZE, ATLAS_SIZE});
    if (!texture) return false;
    pages_.push_back(Page{texture, 0, 0, 0});
    // Goes only one level deep, because the size test at the top has made sure that the glyph fits
    // an empty page.
    return Place(render, width, height, page, x, y);
}

// Returns the cached glyph, or rasterises it and adds it to an atlas page. Use the reference
// before calling this again: a later call may find the atlas full and clear glyphs_.
const WebTextRenderer::Glyph& WebTextRenderer::GlyphOf(WebRenderBackend& render, Font& font, float scale,
                                                       int pixelSize, uint32_t code) {
    // Family in the top 8 bits, pixel size in bits 32 to 47, code point in the low 32. Family 1 at
    // 20 pixels with 'A' gives 0x0100001400000041.
    const uint64_t key = uint64_t(font.index) << 56 | uint64_t(pixelSize & 0xffff) << 32 | code;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph glyph;
    int advance = 0, bearing = 0;
    // A character the font lacks yields index 0, the font's own missing-character glyph, and is
    // drawn as that.
    const int index = stbtt_FindGlyphIndex(&font.info, int(code));
    stbtt_GetGlyphHMetrics(&font.info, index, &advance, &bearing);
    glyph.advance = float(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font.info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A space has an empty box: it takes no room in the atlas but is cached all the same.
    if (w > 0 && h > 0) {
        int page = 0, x = 0, y = 0;
        if (!Place(render, w, h, page, x, y)) {
            // Full: start again; the labels still shown bring their glyphs back as they draw.
            Forget(render);
            // Cached without a picture, so that later calls stop at the lookup instead of emptying
            // the atlas again for a glyph that cannot be placed.
            if (!Place(render, w, h, page, x, y)) return glyphs_[key] = glyph;
        }
        std::vector<uint8_t> pixels(size_t(w) * size_t(h));
        stbtt_MakeGlyphBitmap(&font.info, pixels.data(), w, h, w, scale, scale, index);
        render.UpdateAlphaTexture(pages_[size_t(page)].texture, {x, y}, {w, h}, pixels.data());
        glyph.page = page;
        glyph.x = x;
        glyph.y = y;
        glyph.width = w;
        glyph.height = h;
        // The box is measured from the pen on the baseline with y downwards, so offsetY is
        // negative for what rises above it: with the baseline at 30 and -12 here, the quad's top
        // is at 18.
        glyph.offsetX = float(x0);
        glyph.offsetY = float(y0);
    }
    return glyphs_[key] = glyph;
}

// Distance from one character's pen position to the next, kerning included. A next of 0 marks the
// end of the line, where there is nothing to kern with.
float WebTextRenderer::Advance(Font& font, float scale, uint32_t code, uint32_t next) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font.info, int(code), &advance, &bearing);
    float width = float(advance) * scale;
    if (next) width += float(stbtt_GetCodepointKernAdvance(&font.info, int(code), int(next))) * scale;
    return width;
}

// Breaks lines greedily; a wrapWidth of 0 breaks only at '\n'. At 10 pixels a character and a
// wrapWidth of 45, "ab cd" reaches 50 at the 'd', so "cd" moves to a new line and "ab" stays.
// Empty input still gives one line.
std::vector<WebTextRenderer::Line> WebTextRenderer::Layout(Font& font, float scale,
                                                           const std::vector<uint32_t>& codes,
                                                           float wrapWidth) {
    std::vector<Line> lines(1);
    auto widthOf = [&](const std::vector<uint32_t>& line) {
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i)
            w += Advance(font, scale, line[i], i + 1 < line.size() ? line[i + 1] : 0);
        return w;
    };
    for (size_t i = 0; i < codes.size(); ++i) {
        const uint32_t c = codes[i];
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().codes.push_back(c);
        // A space never causes a break by itself; the next visible character does. The whole line
        // is measured again each time, because kerning depends on the neighbours.
        if (wrapWidth > 0 && c != ' ' && widthOf(lines.back().codes) > wrapWidth) {
            // Break after the last space of the line; a word longer than the line breaks where it
            // overflows.
            std::vector<uint32_t>& line = lines.back().codes;
            const auto space = std::find(line.rbegin(), line.rend(), uint32_t(' '));
            std::vector<uint32_t> carried;
            if (space != line.rend()) {
                const auto cut = space.base();
                carried.assign(cut, line.end());
                // cut is the position just after the space, so erasing from cut - 1 drops the
                // space itself and neither line keeps it.
                line.erase(cut - 1, line.end());
            } else if (line.size() > 1) {
                // Only the character that overflowed moves on. A lone character wider than the
                // line stays where it is, as moving it would gain nothing.
                carried.push_back(line.back());
                line.pop_back();
            }
            if (!carried.empty() || space != line.rend()) lines.push_back(Line{carried, 0});
        }
    }
    // Breaking changes lines after they were measured, so the final widths are taken here;
    // alignment depends on them.
    for (Line& line : lines) line.width = widthOf(line.codes);
    return lines;
}

// Has the page's script draw the whole label at one size and copies the result into a texture.
// False means not yet, and out is untouched. True can still leave out without a texture when there
// was nothing to draw, which the caller caches like any other label.
bool WebTextRenderer::RenderRightToLeft(WebRenderBackend& render, const TextDraw& text,
                                        const std::string& family, int pixelSize, Label& out) {
    const TextHorizontal h = HorizontalOf(text.align);
    const int align = h == TextHorizontal::Left ? 0 : h == TextHorizontal::Center ? 1 : 2;
    const int wrapWidth = text.wrap ? std::max(1, int(std::floor(text.box.width))) : 0;
    int size[2] = {0, 0};
    uint8_t* pixels =
        hexfill_text_render_rtl(text.text.c_str(), family.c_str(), pixelSize, wrapWidth, align, size);
    if (size[0] < 0) return false;
    out = Label{};
    out.drawnSize = pixelSize;
    if (pixels && size[0] > 0 && size[1] > 0) {
        out.texture = render.CreateAlphaTexture({size[0], size[1]});
        if (out.texture) render.UpdateAlphaTexture(out.texture, {0, 0}, {size[0], size[1]}, pixels);
        out.width = size[0];
        out.height = size[1];
    }
    // The buffer from the script belongs to this function once the pixels are uploaded; free
    // accepts the null of an empty label.
    std::free(pixels);
    return true;
}

void WebTextRenderer::DrawRightToLeft(WebRenderBackend& render, const TextDraw& text, int pixelSize) {
    const std::string family = RightToLeftFamilyFor(text.font);
    // Holds what shapes the picture. Colour and box position are left out because the quad
    // supplies them, so a label that moves or fades keeps its texture.
    const std::string key = text.text + '\n' + family + '\n' + std::to_string(pixelSize) + '\n' +
                            std::to_string(int(text.box.width)) + 'x' + std::to_string(int(text.box.height)) +
                            '\n' + std::to_string(int(text.align)) + (text.wrap ? "w" : "");
    auto found = labels_.find(key);
    if (found == labels_.end()) {
        // Too many kept: the one drawn longest ago goes.
        if (labels_.size() >= MAX_LABEL_TEXTURES) {
            auto oldest = std::min_element(labels_.begin(), labels_.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
            render.DestroyTexture(oldest->second.texture);
            labelBytes_ -= size_t(oldest->second.width) * size_t(oldest->second.height);
            labels_.erase(oldest);
        }
        Label label;
        // Smaller until it fits the box; only the size that fits is kept.
        for (int size = pixelSize, tries = 0;; ++tries) {
            // Nothing needs undoing here: the texture of a larger try was already destroyed, and
            // labels_ has no entry yet.
            if (!RenderRightToLeft(render, text, family, size, label)) return;  // the font is on its way
            const bool fits =
                float(label.width) <= text.box.width + 1 && float(label.height) <= text.box.height + 1;
            // The texture test also guards the divisions below, since a label without one has a
            // width and height of 0.
            if (fits || size <= 1 || tries >= 8 || !label.texture) break;
            const float fit =
                std::min(text.box.width / float(label.width), text.box.height / float(label.height));
            // Unwrapped text shrinks in proportion: 200 pixels in a box of 100 take size 40 to 20.
            // Wrapped text also needs fewer lines as it shrinks, so its area follows the square of
            // the size and the root is used: a ratio of 0.5 takes 40 to 28.
            const int smaller = text.wrap ? int(float(size) * std::sqrt(fit)) : int(float(size) * fit);
            render.DestroyTexture(label.texture);
            // At least one step smaller each time, so the loop moves on even when rounding would
            // give the same size again. size is above 1 here, which keeps the bounds in order.
            size = std::clamp(smaller, 1, size - 1);
        }
        labelBytes_ += size_t(label.width) * size_t(label.height);
        found = labels_.emplace(key, label).first;
    }
    Label& label = found->second;
    // A running count instead of a clock; the smallest value marks the label to drop first.
    label.lastUse = ++uses_;
    if (!label.texture) return;

    float x = text.box.x, y = text.box.y;
    const TextHorizontal h = HorizontalOf(text.align);
    if (h == TextHorizontal::Center) x += (text.box.width - float(label.width)) / 2;
    if (h == TextHorizontal::Right) x += text.box.width - float(label.width);
    const TextVertical vertical = VerticalOf(text.align);
    if (vertical == TextVertical::Middle) y += (text.box.height - float(label.height)) / 2;
    if (vertical == TextVertical::Lower) y += text.box.height - float(label.height);
    // On whole pixels, each texel covers exactly one pixel and linear filtering does not blur the
    // text.
    x = std::floor(x + 0.5f);
    y = std::floor(y + 0.5f);
    const float x1 = x + float(label.width), y1 = y + float(label.height);
    const Vertex quad[] = {{{x, y}, text.color, {0, 0}},
                           {{x1, y}, text.color, {1, 0}},
                           {{x1, y1}, text.color, {1, 1}},
                           {{x, y1}, text.color, {0, 1}}};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    render.DrawTriangles(quad, indices, label.texture);
}

void WebTextRenderer::Draw(WebRenderBackend& render, const TextDraw& text) {
    // Written as a negated comparison so that a NaN size is turned away as well.
    if (text.text.empty() || !(text.pixelSize > 0) || text.color.a <= 0) return;
    int pixelSize = std::max(1, int(std::lround(text.pixelSize)));
    if (IsRightToLeft(text.text)) {
        DrawRightToLeft(render, text, pixelSize);
        return;
    }
    Font* font = FontOf(text.font);
    if (!font) return;
    const std::vector<uint32_t> codes = Decode(text.text);
    float scale = 0, lineHeight = 0, blockHeight = 0;
    std::vector<Line> lines;
    // A label that overflows its box is laid out smaller until it fits.
    for (int tries = 0;; ++tries) {
        scale = stbtt_ScaleForPixelHeight(&font->info, float(pixelSize));
        lines = Layout(*font, scale, codes, text.wrap ? text.box.width : 0);
        lineHeight = float(font->ascent - font->descent + font->lineGap) * scale;
        // The gap belongs between lines, so the last one is taken off. With ascent 800, descent
        // -200, gap 100 and a scale of 0.02, a line is 22 high and three lines make 66 - 2 = 64.
        blockHeight = lineHeight * float(lines.size()) - float(font->lineGap) * scale;
        float blockWidth = 0;
        for (const Line& line : lines) blockWidth = std::max(blockWidth, line.width);
        if ((blockWidth <= text.box.width + 1 && blockHeight <= text.box.height + 1) || pixelSize <= 1 ||
            tries >= 8)
            break;
        // Lines of no width count as 1 pixel here, which avoids a division by zero. The reduction
        // then follows the same rule as for right-to-left labels, with at most eight steps.
        const float fit = std::min(text.box.width / std::max(blockWidth, 1.f), text.box.height / blockHeight);
        const int smaller = text.wrap ? int(float(pixelSize) * std::sqrt(fit)) : int(float(pixelSize) * fit);
        pixelSize = std::clamp(smaller, 1, pixelSize - 1);
    }
    const float ascent = float(font->ascent) * scale;
    float top = text.box.y;
    const TextVertical vertical = VerticalOf(text.align);
    if (vertical == TextVertical::Middle) top += (text.box.height - blockHeight) / 2;
    if (vertical == TextVertical::Lower) top += text.box.height - blockHeight;
    const TextHorizontal horizontal = HorizontalOf(text.align);

    // Quads are gathered per atlas page and drawn one batch a page.
    std::vector<std::vector<Vertex>> vertices(MAX_PAGES);
    // Indexed by page number, hence sized for the most pages there can be: GlyphOf may add a page
    // while the quads are being gathered.
    std::vector<std::vector<int>> indices(MAX_PAGES);
    const float inv = 1.f / float(ATLAS_SIZE);
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float x = text.box.x;
        if (horizontal == TextHorizontal::Center) x += (text.box.width - line.width) / 2;
        if (horizontal == TextHorizontal::Right) x += text.box.width - line.width;
        x = std::floor(x + 0.5f);
        // Computed from the top for each line rather than added up, so rounding errors do not grow
        // down the block.
        const float baseline = std::floor(top + ascent + lineHeight * float(n) + 0.5f);
        for (size_t i = 0; i < line.codes.size(); ++i) {
            const uint32_t c = line.codes[i];
            const Glyph& g = GlyphOf(render, *font, scale, pixelSize, c);
            if (g.page >= 0) {
                const float x0 = x + g.offsetX, y0 = baseline + g.offsetY;
                const float x1 = x0 + float(g.width), y1 = y0 + float(g.height);
                const float u0 = float(g.x) * inv, v0 = float(g.y) * inv;
                const float u1 = float(g.x + g.width) * inv, v1 = float(g.y + g.height) * inv;
                auto& v = vertices[size_t(g.page)];
                auto& idx = indices[size_t(g.page)];
                const int base = int(v.size());
                v.push_back({{x0, y0}, text.color, {u0, v0}});
                v.push_back({{x1, y0}, text.color, {u1, v0}});
                v.push_back({{x1, y1}, text.color, {u1, v1}});
                v.push_back({{x0, y1}, text.color, {u0, v1}});
                for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
            }
            // The pen moves on even when the character had no quad, which is how spaces take up
            // their width.
            x += Advance(*font, scale, c, i + 1 < line.codes.size() ? line.codes[i + 1] : 0);
        }
    }
    // Pages this text did not use have empty lists, and Draw returns at once for those.
    for (size_t p = 0; p < pages_.size(); ++p)
        render.DrawTriangles(vertices[p], indices[p], pages_[p].texture);
}

}  // namespace engine
