#pragma once
// Draws the engine's frames with SDL's renderer. A frame that clears with an opaque colour owes
// nothing to the one before it and is drawn straight into the window. A frame that does not clear,
// or clears to a translucent colour (a capture with a transparent background), needs a picture that
// lasts and has an alpha channel: it is drawn into a canvas texture the size of the drawable, copied
// to the window on present. Once a frame has kept what was drawn before, every later frame goes
// through the canvas too, so the next one that keeps finds the picture (the window's back buffer
// is undefined after a present). A capture reads the frame just drawn, before it is presented, or,
// for a frame drawn through the canvas, after too. The canvas is bound only from BeginFrame until
// the present, so sizes asked between frames are the window's.
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/objects/backend.h"
#include "platform/sdl/sdl_text_renderer.h"

namespace engine {

class SdlRenderBackend : public RenderBackend {
  public:
    // The renderer stays the caller's and must outlive the backend.
    explicit SdlRenderBackend(SDL_Renderer* renderer, SdlTextRenderer::Options textOptions = {});
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    Vec2i OutputSize() const override;
    void BeginFrame(std::optional<Color> clear) override;
    void DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                       TextureId texture) override;
    void DrawText(const TextDraw& text) override;
    void SetClip(std::optional<Rect> clip) override;
    void EndFrame(bool present) override;
    TextureId LoadTexture(const std::string& path, Vec2i* size) override;
    TextureId CreateTexture(const RgbaImage& image) override;
    TextureId CreateBlankTexture(Vec2i size) override;
    TextureId CreateTextureFromEncoded(std::span<const uint8_t> bytes, Vec2i maxSize, Vec2i* size,
                                       std::string* why) override;
    bool UpdateTexture(TextureId texture, Vec2i at, const RgbaImage& image) override;
    void DestroyTexture(TextureId texture) override;
    bool ReadPixels(RgbaImage& out) override;
    bool WritePng(const RgbaImage& image, const std::string& path, std::string* why) override;

    // Decodes a picture held in memory through SDL_image into straight-alpha RGBA. Only PNG, GIF and
    // JPEG are read, the formats whose header states the size up front: a picture larger than
    // maxSize either way is refused before any pixel is decoded, so a small file cannot make a huge
    // allocation. False, with the reason in `why`, when it is refused or cannot be read. Needs no
    // window.
    static bool DecodeImage(std::span<const uint8_t> bytes, Vec2i maxSize, RgbaImage& out, std::string& why);

    const SdlTextRenderer& Text() const { return text_; }
    // Whether the last frame begun was drawn through the canvas (else straight into the window).
    bool drewThroughCanvas() const { return throughCanvas_; }

  private:
    struct TextureDestroyer {
        void operator()(SDL_Texture* texture) const;
    };
    using TexturePtr = std::unique_ptr<SDL_Texture, TextureDestroyer>;

    // Makes sure the canvas matches the drawable size and is the render target; false when the
    // renderer cannot draw into textures (then frames go straight to the window).
    bool BindCanvas();

    SDL_Renderer* renderer_;
    TexturePtr canvas_;
    Vec2i canvasSize_;
    bool canvasFailed_ = false;
    bool throughCanvas_ = false;  // the frame being drawn (or the last one) went into the canvas
    bool keepsFrames_ = false;    // a frame has kept the last one's picture: always the canvas now
    bool presented_ = false;      // the last frame drawn straight to the window has been presented
    SdlTextRenderer text_;
    std::unordered_map<std::string, TextureId> texturesByPath_;
    std::unordered_map<TextureId, TexturePtr> textures_;
    std::unordered_set<TextureId> reportedMissing_;
    TextureId nextTexture_ = 1;
    std::vector<SDL_Vertex> scratch_;
    using GlFlush = void (*)();
    GlFlush glFlush_ = nullptr;  // set when the renderer draws through OpenGL
};

}  // namespace engine
