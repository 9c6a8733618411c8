#pragma once
// Hexagon looks rasterised once per size and colour into textures, so that a hexagon is drawn as
// one textured quad instead of dozens of soft-edged triangles. Bounded: it keeps at most a number
// of textures and of bytes, drops those unused for a while, and never drops one that the frame
// being built has used. A size or colour that changes from frame to frame (a hexagon scaling or
// fading) is not worth a texture a frame: such hexagons are drawn as triangles until they settle.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/engine/backend.h"
#include "platform/engine/hex_look.h"

namespace engine {

class HexTextureCache {
  public:
    static constexpr size_t MAX_TEXTURES = 256;
    static constexpr size_t MAX_BYTES = 16u << 20;
    static constexpr int MAX_MADE_PER_FRAME = 8;    // rasterising costs; the rest wait a frame
    static constexpr uint64_t UNUSED_FRAMES = 600;  // about ten seconds, then a texture goes
    static constexpr float MAX_SIDE = 1024;         // bigger hexagons are drawn as triangles

    // A look at a pixel size (in 1/16 pixels) and colour (8 bits a channel): what a texture shows.
    struct Key {
        HexLookId look = 0;
        int32_t width = 0, height = 0;
        uint32_t rgba = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    static Key KeyOf(HexLookId look, Vec2 pixelSize, Color color);

    struct Texture {
        TextureId id;
        Vec2 size;  // pixels, padding included: the quad to draw it on, centred on the hexagon
    };

    HexTextureCache() = default;
    ~HexTextureCache();
    HexTextureCache(const HexTextureCache&) = delete;
    HexTextureCache& operator=(const HexTextureCache&) = delete;

    // Starts building a frame: textures used from here on are kept for it. Drops every texture when
    // the looks changed (another revision), and the ones left unused too long.
    void BeginFrame(uint64_t looksRevision);
    // The kept texture for the key, or one rasterised now when `mayMake` and this frame's budget
    // and the bounds allow; none when the hexagon should be drawn as triangles.
    std::optional<Texture> Get(const Key& key, const HexLook& look, bool mayMake, RenderBackend& backend);
    // Frees every texture through the backend they were made with.
    void Clear();

    size_t size() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }
    uint64_t made() const { return made_; }  // textures rasterised so far

  private:
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        TextureId id = 0;  // 0: the backend could not make it; drawn as triangles
        Vec2 size;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    // Frees the least recently used texture that this frame has not used; false when none can go.
    bool EvictOne();
    void Erase(std::unordered_map<Key, Entry, KeyHash>::iterator it);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    RenderBackend* backend_ = nullptr;  // the one every kept texture was made with
    uint64_t frame_ = 0, revision_ = 0, made_ = 0;
    size_t bytes_ = 0;
    int madeThisFrame_ = 0;
};

}  // namespace engine
