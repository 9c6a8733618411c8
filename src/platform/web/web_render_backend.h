#pragma once
// Draws the engine's frames with WebGL 2 (emscripten's GLES 3): triangles in screen pixels with a
// colour per vertex and an optional texture, text through WebTextRenderer's glyph atlases, a
// scissor for clipping. The context keeps its drawing buffer, so a frame that does not clear starts
// from the last one, as the engine expects.
#include <GLES3/gl3.h>

#include <memory>
#include <unordered_map>

#include "platform/engine/objects/backend.h"
#include "platform/web/web_text_renderer.h"

namespace engine {

class WebRenderBackend : public RenderBackend {
  public:
    // Creates the WebGL 2 context on the page's canvas; ok() is false when the browser has none.
    WebRenderBackend();
    ~WebRenderBackend() override;
    WebRenderBackend(const WebRenderBackend&) = delete;
    WebRenderBackend& operator=(const WebRenderBackend&) = delete;
    bool ok() const { return context_ > 0 && program_ != 0; }

    Vec2i OutputSize() const override;
    void BeginFrame(std::optional<Color> clear) override;
    void DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                       TextureId texture) override;
    void DrawText(const TextDraw& text) override;
    void SetClip(std::optional<Rect> clip) override;
    void EndFrame(bool present) override;
    TextureId LoadTexture(const std::string& path, Vec2i* size) override;
    TextureId CreateTexture(const RgbaImage& image) override;
    TextureId CreateBlankTexture(Vec2i size) override;  // WebGL starts every texture cleared
    TextureId CreateTextureFromEncoded(std::span<const uint8_t> bytes, Vec2i maxSize, Vec2i* size,
                                       std::string* why) override;
    bool UpdateTexture(TextureId texture, Vec2i at, const RgbaImage& image) override;
    void DestroyTexture(TextureId texture) override;
    bool ReadPixels(RgbaImage& out) override;

    const WebTextRenderer& text() const { return text_; }

  private:
    struct Texture {
        GLuint name = 0;
        Vec2i size;
        bool alphaOnly = false;  // one channel: a glyph atlas, tinted by the vertex colour
    };
    friend class WebTextRenderer;
    // A one-channel texture for glyph atlases.
    TextureId CreateAlphaTexture(Vec2i size);
    bool UpdateAlphaTexture(TextureId texture, Vec2i at, Vec2i size, const uint8_t* pixels);
    void Draw(std::span<const Vertex> vertices, std::span<const int> indices, const Texture* texture);

    int context_ = 0;
    GLuint program_ = 0, vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    GLint screenUniform_ = -1, alphaOnlyUniform_ = -1;
    Vec2i frameSize_;
    std::unordered_map<TextureId, Texture> textures_;
    TextureId nextId_ = 1;
    WebTextRenderer text_;
};

}  // namespace engine
