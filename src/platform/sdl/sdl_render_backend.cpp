#include "platform/sdl/sdl_render_backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/log.h"

namespace engine {
namespace {

Uint8 ToByte(float channel) {
    return Uint8(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

SDL_Color ToSdl(const Color& c) {
    return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

}  // namespace

void SdlRenderBackend::TextureDestroyer::operator()(SDL_Texture* texture) const {
    if (texture) SDL_DestroyTexture(texture);
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SdlTextRenderer::Options textOptions)
    : renderer_(renderer), text_(renderer, std::move(textOptions)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderBackend::~SdlRenderBackend() {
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
    if (canvasFailed_) return false;
    // With a texture bound, SDL reports the texture's size; the window's drawable shows only
    // without one. Between frames nothing is bound, so a resize is seen here.
    SDL_SetRenderTarget(renderer_, nullptr);
    Vec2i size = OutputSize();
    if (size.x < 1 || size.y < 1) return false;
    if (!canvas_ || !(size == canvasSize_)) {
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
            if (reportedMissing_.insert(texture).second)
                Log::Error("DrawTriangles with unknown texture " + std::to_string(texture) + "; not drawn");
            return;
        }
        sdlTexture = it->second.get();
    }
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
    presented_ = !throughCanvas_;
}

TextureId SdlRenderBackend::LoadTexture(const std::string& path, Vec2i* size) {
    auto known = texturesByPath_.find(path);
    if (known != texturesByPath_.end()) {
        if (size) SDL_QueryTexture(textures_.at(known->second).get(), nullptr, nullptr, &size->x, &size->y);
        return known->second;
    }
    SDL_Texture* texture = IMG_LoadTexture(renderer_, path.c_str());
    if (!texture) {
        Log::Error("Texture " + path + " could not be loaded: " + IMG_GetError());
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
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return 0;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (!texture || SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4) != 0) {
        Log::Error(std::string("A texture could not be made: ") + SDL_GetError());
        if (texture) SDL_DestroyTexture(texture);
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

void SdlRenderBackend::DestroyTexture(TextureId texture) {
    // Loaded textures are shared by path and stay; only made ones go.
    for (const auto& [path, id] : texturesByPath_)
        if (id == texture) return;
    textures_.erase(texture);
}

bool SdlRenderBackend::ReadPixels(RgbaImage& out) {
    int w = 0, h = 0;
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
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        if (why) *why = "the picture is empty";
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (why) *why = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok && why) *why = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
