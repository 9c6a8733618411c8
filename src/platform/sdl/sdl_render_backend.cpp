#include "platform/sdl/sdl_render_backend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "platform/engine/objects/log.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/sdl_image_library.h"

namespace engine {
namespace {

// Clamps first, so a channel outside 0 to 1 cannot wrap round in the byte, then rounds to nearest:
// 0.5 gives 127.5 and so 128, 1.2 gives 255.
Uint8 ToByte(float channel) {
    return Uint8(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

SDL_Color ToSdl(const Color& c) {
    return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

uint32_t BigEndian32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

uint16_t LittleEndian16(std::span<const uint8_t> b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// A picture's decoder and the size its header declares: the largest area the decoder will allocate.
struct Header {
    SDL_Surface* (*ImageLibrary::*load)(SDL_RWops*);
    Vec2i size;
};

Vec2i Larger(Vec2i a, Vec2i b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

// GIF: the logical screen, and the first image (the one that is decoded), which may be larger.
std::optional<Vec2i> GifSize(std::span<const uint8_t> b) {
    if (b.size() < 13) return std::nullopt;
    const Vec2i screen{LittleEndian16(b, 6), LittleEndian16(b, 8)};
    size_t at = 13;
    if (b[10] & 0x80) at += 3 * (size_t(2) << (b[10] & 7));  // the global colour table
    while (at < b.size()) {
        if (b[at] == 0x2c) {  // an image descriptor: left, top, width, height
            if (at + 9 > b.size()) return std::nullopt;
            const int left = LittleEndian16(b, at + 1), top = LittleEndian16(b, at + 3);
            return Larger(screen, {left + LittleEndian16(b, at + 5), top + LittleEndian16(b, at + 7)});
        }
        if (b[at] != 0x21 || at + 2 >= b.size()) return std::nullopt;  // neither an extension
        // An extension: its label, then sub-blocks up to an empty one.
        at += 2;
        while (at < b.size() && b[at] != 0) at += size_t(b[at]) + 1;
        ++at;
    }
    return std::nullopt;
}

// JPEG: the segments up to the first start-of-frame marker, which holds the size.
std::optional<Vec2i> JpegSize(std::span<const uint8_t> b) {
    size_t at = 2;
    while (at + 9 < b.size()) {
        if (b[at] != 0xff) return std::nullopt;
        const uint8_t marker = b[at + 1];
        if (marker == 0xff) {
            ++at;
            continue;
        }
        const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) return Vec2i{b[at + 7] << 8 | b[at + 8], b[at + 5] << 8 | b[at + 6]};
        if (marker == 0xd9 || marker == 0xda || length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

// Only the formats whose size can be read before decoding are decoded at all: for the others (SVG,
// TIFF, WebP...) SDL_image would allocate whatever the file declares before anyone could look, which
// a file of a hundred bytes can make gigabytes. None when the format is another or the header is cut
// short.
std::optional<Header> CheckedHeader(std::span<const uint8_t> b) {
    static constexpr uint8_t PNG[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr uint8_t IHDR[] = {'I', 'H', 'D', 'R'};
    if (b.size() >= 24 && std::equal(std::begin(PNG), std::end(PNG), b.begin()) &&
        std::equal(std::begin(IHDR), std::end(IHDR), b.begin() + 12)) {
        // The first chunk is IHDR: width and height, four bytes each, big-endian.
        const uint32_t w = BigEndian32(b, 16), h = BigEndian32(b, 20);
        return Header{&ImageLibrary::LoadPNG_RW,
                      {int(std::min<uint32_t>(w, 1u << 30)), int(std::min<uint32_t>(h, 1u << 30))}};
    }
    if (b.size() >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
        if (const std::optional<Vec2i> size = GifSize(b)) return Header{&ImageLibrary::LoadGIF_RW, *size};
    }
    if (b.size() >= 4 && b[0] == 0xff && b[1] == 0xd8) {
        if (const std::optional<Vec2i> size = JpegSize(b)) return Header{&ImageLibrary::LoadJPG_RW, *size};
    }
    return std::nullopt;
}

bool Fits(Vec2i size, Vec2i maxSize) {
    return size.x <= maxSize.x && size.y <= maxSize.y;
}

std::string SizeText(Vec2i size) {
    return std::to_string(size.x) + " x " + std::to_string(size.y);
}

}  // namespace

bool SdlRenderBackend::DecodeImage(std::span<const uint8_t> bytes, Vec2i maxSize, RgbaImage& out,
                                   std::string& why) {
    out = {};
    if (bytes.empty()) {
        why = "no bytes";
        return false;
    }
    const std::optional<Header> header = CheckedHeader(bytes);
    if (!header) {
        why = "not a picture in a format whose size is read first (PNG, JPEG or GIF)";
        return false;
    }
    if (!Fits(header->size, maxSize)) {
        why = "the picture is " + SizeText(header->size) + " pixels, more than " + SizeText(maxSize);
        return false;
    }
    const ImageLibrary* images = Images(&why);
    if (!images) return false;
    // Decoded by the decoder of the format whose header was checked, whatever else the bytes might
    // pass for.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(std::min<size_t>(bytes.size(), INT32_MAX)));
    SDL_Surface* decoded = source ? (images->*(header->load))(source) : nullptr;
    if (source) SDL_RWclose(source);
    if (!decoded) {
        why = std::string("not a picture SDL_image reads (") + IMG_GetError() + ")";
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        why = std::string("the picture could not be converted: ") + SDL_GetError();
        return false;
    }
    const Vec2i size{rgba->w, rgba->h};
    bool ok = false;
    if (size.x < 1 || size.y < 1) {
        why = "the picture is empty";
    } else if (!Fits(size, maxSize)) {
        why = "the picture is " + SizeText(size) + " pixels, more than " + SizeText(maxSize);
    } else if (SDL_LockSurface(rgba) == 0) {
        out.width = size.x;
        out.height = size.y;
        out.pixels.resize(size_t(size.x) * size_t(size.y) * 4);
        const auto* from = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < size.y; ++y)
            std::memcpy(&out.pixels[size_t(y) * size_t(size.x) * 4], from + size_t(y) * size_t(rgba->pitch),
                        size_t(size.x) * 4);
        SDL_UnlockSurface(rgba);
        ok = true;
    } else {
        why = std::string("the picture could not be read: ") + SDL_GetError();
    }
    SDL_FreeSurface(rgba);
    if (!ok) out = {};
    return ok;
}

// Returns 0 on failure, with *size left at zero and the reason in *why. Either pointer may be
// null, so the reason is gathered in a local string first.
TextureId SdlRenderBackend::CreateTextureFromEncoded(std::span<const uint8_t> bytes, Vec2i maxSize,
                                                     Vec2i* size, std::string* why) {
    if (size) *size = {};
    RgbaImage image;
    std::string reason;
    if (!DecodeImage(bytes, maxSize, image, reason)) {
        if (why) *why = reason;
        return 0;
    }
    const TextureId id = CreateTexture(image);
    if (!id) {
        if (why) *why = "no texture could be made for it";
        return 0;
    }
    if (size) *size = {image.width, image.height};
    return id;
}

void SdlRenderBackend::TextureDestroyer::operator()(SDL_Texture* texture) const {
    if (texture) SDL_DestroyTexture(texture);
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SdlTextRenderer::Options textOptions)
    : renderer_(renderer), text_(renderer, std::move(textOptions)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
        std::strncmp(info.name, "opengl", 6) == 0 && SDL_GL_GetCurrentContext())
        glFlush_ = reinterpret_cast<GlFlush>(SDL_GL_GetProcAddress("glFlush"));
}

SdlRenderBackend::~SdlRenderBackend() {
    // A frame that was not presented leaves the canvas bound, so it is unbound before it is
    // destroyed.
    SDL_SetRenderTarget(renderer_, nullptr);
    text_.Clear();
    textures_.clear();
    canvas_.reset();
}

Vec2i SdlRenderBackend::OutputSize() const {
    // The window's drawable, in pixels: on a high-density screen larger than the window's size.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return {};
    return {w, h};
}

bool SdlRenderBackend::BindCanvas() {
    // One failure to make a canvas is final for this backend, so the attempt and its warning do
    // not return every frame. A drawable of zero size, tested below, does not count as one and is
    // looked at again next time.
    if (canvasFailed_) return false;
    // With a texture bound, SDL reports the texture's size; the window's drawable shows only
    // without one. Between frames nothing is bound, so a resize is seen here.
    SDL_SetRenderTarget(renderer_, nullptr);
    Vec2i size = OutputSize();
    if (size.x < 1 || size.y < 1) return false;
    if (!canvas_ || !(size == canvasSize_)) {
        // A size change drops the old picture: the next frame starts from an empty canvas even if
        // it asked to keep the last one.
        canvas_.reset();
        SDL_Texture* canvas = nullptr;
        if (SDL_RenderTargetSupported(renderer_))
            canvas = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x,
                                       size.y);
        if (!canvas) {
            canvasFailed_ = true;
            Log::Warning(
                std::string("Drawing straight to the window (no canvas texture: ") +
                (SDL_RenderTargetSupported(renderer_) ? SDL_GetError() : "render targets unsupported") +
                "); frames that do not clear start from an undefined picture");
            return false;
        }
        // The canvas replaces the window's content wholesale when presented.
        SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        canvas_.reset(canvas);
        canvasSize_ = size;
        // A new canvas starts transparent black rather than with whatever the allocation held.
        SDL_SetRenderTarget(renderer_, canvas);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderTarget(renderer_, canvas_.get());
    return true;
}

void SdlRenderBackend::BeginFrame(std::optional<Color> clear) {
    text_.StartFrame();
    if (!clear) keepsFrames_ = true;
    const bool needsCanvas = keepsFrames_ || clear->a < 1;
    throughCanvas_ = needsCanvas && BindCanvas();
    if (!throughCanvas_) SDL_SetRenderTarget(renderer_, nullptr);
    presented_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (clear) {
        SDL_Color c = ToSdl(*clear);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
    }
}

void SdlRenderBackend::DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                                     TextureId texture) {
    if (vertices.empty()) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture != 0) {
        auto it = textures_.find(texture);
        if (it == textures_.end()) {
            // insert tells whether the id is new, so a missing texture is logged once per id and
            // not at each draw.
            if (reportedMissing_.insert(texture).second)
                Log::Error("DrawTriangles with unknown texture " + std::to_string(texture) + "; not drawn");
            return;
        }
        sdlTexture = it->second.get();
    }
    // scratch_ is a member so that its storage is reused from call to call. With no indices SDL is
    // given a null pointer and takes the vertices three at a time, in order.
    scratch_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        scratch_[i] =
            SDL_Vertex{SDL_FPoint{v.position.x, v.position.y}, ToSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}};
    }
    // SDL checks that every index is in range and refuses the whole batch otherwise.
    if (SDL_RenderGeometry(renderer_, sdlTexture, scratch_.data(), int(scratch_.size()),
                           indices.empty() ? nullptr : indices.data(), int(indices.size())) != 0) {
        Log::Error(std::string("DrawTriangles failed: ") + SDL_GetError());
    }
}

void SdlRenderBackend::DrawText(const TextDraw& text) {
    text_.Draw(text);
}

void SdlRenderBackend::SetClip(std::optional<Rect> clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Whole pixels that cover the rectangle; an empty clip still clips everything.
    const int x0 = int(std::floor(clip->x)), y0 = int(std::floor(clip->y));
    // The size comes from the rounded edges: a clip from 10.4 to 15.6 gives 10 and 16, so 6
    // pixels. Rounding the width 5.2 by itself to 5 would end at 15 and cut the last column.
    const int x1 = int(std::ceil(clip->xMax())), y1 = int(std::ceil(clip->yMax()));
    const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderBackend::EndFrame(bool present) {
    // A frame drawn only for capture stays bound for ReadPixels.
    if (!present) return;
    if (throughCanvas_ && canvas_) {
        // Nothing stays bound between frames, so sizes read outside a frame are the window's.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, canvas_.get(), nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
    // A swap that shows nothing (the offscreen driver's surface) need not hand the frame to the
    // driver, and a software driver then keeps binning frame after frame into one ever-growing
    // scene: tens of megabytes within seconds of a looping animation. A flush ends each frame's
    // work where it was drawn; after a real swap it has nothing left to do.
    if (glFlush_) glFlush_();
    presented_ = !throughCanvas_;
}

TextureId SdlRenderBackend::LoadTexture(const std::string& path, Vec2i* size) {
    auto known = texturesByPath_.find(path);
    if (known != texturesByPath_.end()) {
        if (size) SDL_QueryTexture(textures_.at(known->second).get(), nullptr, nullptr, &size->x, &size->y);
        return known->second;
    }
    std::string why;
    const ImageLibrary* images = Images(&why);
    SDL_Texture* texture = images ? images->LoadTexture(renderer_, path.c_str()) : nullptr;
    if (!texture) {
        Log::Error("Texture " + path + " could not be loaded: " + (images ? IMG_GetError() : why));
        if (size) *size = {};
        return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    TextureId id = nextTexture_++;
    textures_.emplace(id, TexturePtr(texture));
    texturesByPath_.emplace(path, id);
    if (size) SDL_QueryTexture(texture, nullptr, nullptr, &size->x, &size->y);
    return id;
}

TextureId SdlRenderBackend::CreateTexture(const RgbaImage& image) {
    if (image.pixels.size() != size_t(std::max(image.width, 0)) * size_t(std::max(image.height, 0)) * 4)
        return 0;
    const TextureId id = CreateBlankTexture({image.width, image.height});
    if (id && SDL_UpdateTexture(textures_.at(id).get(), nullptr, image.pixels.data(), image.width * 4) != 0) {
        Log::Error(std::string("A texture could not be made: ") + SDL_GetError());
        textures_.erase(id);
        return 0;
    }
    return id;
}

TextureId SdlRenderBackend::CreateBlankTexture(Vec2i size) {
    if (size.x < 1 || size.y < 1) return 0;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size.x, size.y);
    if (!texture) {
        Log::Error(std::string("A texture could not be made: ") + SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const TextureId id = nextTexture_++;
    textures_.emplace(id, TexturePtr(texture));
    return id;
}

bool SdlRenderBackend::UpdateTexture(TextureId texture, Vec2i at, const RgbaImage& image) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return false;
    int w = 0, h = 0;
    SDL_QueryTexture(it->second.get(), nullptr, nullptr, &w, &h);
    // A patch that sticks out is refused whole, not clipped: 16 pixels fit a texture 64 wide at x
    // 48 but not at 49.
    if (at.x < 0 || at.y < 0 || image.width < 1 || image.height < 1 || at.x + image.width > w ||
        at.y + image.height > h)
        return false;
    const SDL_Rect r{at.x, at.y, image.width, image.height};
    if (SDL_UpdateTexture(it->second.get(), &r, image.pixels.data(), image.width * 4) != 0) {
        Log::Error(std::string("A texture could not be written: ") + SDL_GetError());
        return false;
    }
    return true;
}

// LoadTexture relies on loaded textures staying: it looks up a known path's id with at(), which
// throws when the entry is gone. An unknown id erases nothing.
void SdlRenderBackend::DestroyTexture(TextureId texture) {
    // Loaded textures are shared by path and stay; only made ones go.
    for (const auto& [path, id] : texturesByPath_)
        if (id == texture) return;
    textures_.erase(texture);
}

bool SdlRenderBackend::ReadPixels(RgbaImage& out) {
    int w = 0, h = 0;
    // BeginFrame clears this flag, so a capture of a frame without a canvas has to come between
    // its drawing and its present.
    if (presented_) {
        Log::Error("Reading the frame back after it was presented: the window no longer holds it");
        out = {};
        return false;
    }
    if (throughCanvas_ && canvas_) {
        // The canvas holds the last frame drawn, presented or not.
        SDL_SetRenderTarget(renderer_, canvas_.get());
        w = canvasSize_.x;
        h = canvasSize_.y;
    } else {
        Vec2i size = OutputSize();
        w = size.x;
        h = size.y;
    }
    if (w < 1 || h < 1) return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(size_t(w) * size_t(h) * 4, 0);
    // Whole target, rows top to bottom, bytes r g b a whatever the machine's byte order.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), w * 4) != 0) {
        Log::Error(std::string("Reading the frame back failed: ") + SDL_GetError());
        out = {};
        return false;
    }
    return true;
}

bool SdlRenderBackend::WritePng(const RgbaImage& image, const std::string& path, std::string* why) {
    return WritePngFile(image, path, why);
}

}  // namespace engine
