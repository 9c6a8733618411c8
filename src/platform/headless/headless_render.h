#pragma once
// The render backend of the engine without a window. It keeps the textures it is given (tests can
// read back what a hexagon look was rasterised into), knows loaded textures by path, and counts what
// the frames hand it; it puts nothing on a screen, so there are no pixels to read back.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/engine/objects/backend.h"
#include "platform/headless/headless_device.h"

namespace engine {

class HeadlessRender : public RenderBackend {
  public:
    explicit HeadlessRender(const HeadlessDevice& device) : device_(device) {}

    // How encoded pictures are read; nothing here decodes them, so a test that needs it hands in a
    // front end's decoder. Without one no picture can be made from bytes.
    using ImageDecoder =
        std::function<bool(std::span<const uint8_t> bytes, Vec2i maxSize, RgbaImage& out, std::string& why)>;
    ImageDecoder imageDecoder;

    Vec2i OutputSize() const override { return device_.ScreenSize(); }
    void BeginFrame(std::optional<Color>) override { ++frames_; }
    void DrawTriangles(std::span<const Vertex>, std::span<const int> indices, TextureId) override {
        triangles_ += indices.size() / 3;
    }
    void DrawText(const TextDraw&) override {}
    void SetClip(std::optional<Rect>) override {}
    void EndFrame(bool) override {}
    // A file that exists gets an id (its size stays unknown: nothing here decodes images).
    TextureId LoadTexture(const std::string& path, Vec2i* size) override;
    TextureId CreateTexture(const RgbaImage& image) override;
    TextureId CreateTextureFromEncoded(std::span<const uint8_t> bytes, Vec2i maxSize, Vec2i* size,
                                       std::string* why) override;
    bool UpdateTexture(TextureId texture, Vec2i at, const RgbaImage& image) override;
    void DestroyTexture(TextureId texture) override { made_.erase(texture); }
    bool ReadPixels(RgbaImage&) override { return false; }

    // The image a texture was made from; null for loaded, destroyed or unknown ids.
    const RgbaImage* Made(TextureId texture) const;
    size_t madeCount() const { return made_.size(); }
    uint64_t frames() const { return frames_; }
    uint64_t triangles() const { return triangles_; }  // over every frame drawn

  private:
    const HeadlessDevice& device_;
    std::unordered_map<TextureId, RgbaImage> made_;
    std::map<std::string, TextureId> loaded_;
    TextureId next_ = 1;
    uint64_t frames_ = 0, triangles_ = 0;
};

}  // namespace engine
