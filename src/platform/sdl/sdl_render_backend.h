#pragma once
// Draws the engine's frames with SDL's renderer. Frames are drawn into a canvas texture the size of
// the drawable and copied to the window on present; that way a frame that does not clear really
// keeps what the last one drew (the window's back buffer is undefined after a present), and a
// capture reads exactly the frame that was drawn, before or after it was presented. The canvas is
// bound only from BeginFrame until the present, so sizes asked between frames are the window's.
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/backend.h"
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
    bool ReadPixels(RgbaImage& out) override;

    const SdlTextRenderer& Text() const { return text_; }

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
    SdlTextRenderer text_;
    std::unordered_map<std::string, TextureId> texturesByPath_;
    std::unordered_map<TextureId, TexturePtr> textures_;
    std::unordered_set<TextureId> reportedMissing_;
    TextureId nextTexture_ = 1;
    std::vector<SDL_Vertex> scratch_;
};

}  // namespace engine
