#pragma once
// Hexagon looks rasterised once per size and colour, so that a hexagon is drawn as one textured quad
// instead of dozens of soft-edged triangles. The rasterised looks share a few large atlas textures:
// a frame of hexagons is then one batch for the backend, not one per texture. Bounded: a few pages
// at most; when they are full the page that has gone unused longest is emptied for the new ones,
// never one that the frame being built has used. A size or colour that changes from frame to frame
// (a hexagon scaling or fading) is not worth rasterising every frame: such hexagons are drawn as
// triangles until they settle.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/engine/drawing/hex_look.h"
#include "platform/engine/objects/backend.h"
#include "platform/engine/objects/std_compat.h"

namespace engine {

class HexTextureCache {
  public:
    // 2 MB a page: one holds every look of a small board's screen, so the first screens do not pay
    // for a page they leave mostly empty; larger boards take a second. 16 MB at most in all.
    static constexpr int PAGE_WIDTH = 1024, PAGE_HEIGHT = 512;  // pixels
    static constexpr size_t MAX_PAGES = 8;
    static constexpr int MAX_MADE_PER_FRAME = 8;    // rasterising costs; the rest wait a frame
    static constexpr uint64_t UNUSED_FRAMES = 600;  // about ten seconds, then a look's place is free
    static constexpr float MAX_SIDE = 480;          // bigger hexagons are drawn as triangles
    static_assert(MAX_SIDE + 16 <= PAGE_HEIGHT, "the largest look, its rim and its shelf fit on a page");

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
        Rect uv;    // where it lies in the texture, in texture coordinates
    };

    HexTextureCache() = default;
    ~HexTextureCache();
    HexTextureCache(const HexTextureCache&) = delete;
    HexTextureCache& operator=(const HexTextureCache&) = delete;

    // Starts building a frame: what is used from here on is kept for it. Forgets every rasterised
    // look when the looks changed (another revision), and the ones left unused too long.
    void BeginFrame(uint64_t looksRevision);
    // The rasterised look for the key, or one rasterised now when `mayMake` and this frame's budget
    // and the bounds allow; none when the hexagon should be drawn as triangles.
    std::optional<Texture> Get(const Key& key, const HexLook& look, bool mayMake, RenderBackend& backend);
    // Frees every page through the backend it was made with.
    void Clear();

    size_t size() const { return entries_.size(); }  // rasterised looks kept
    size_t pages() const { return pages_.size(); }
    uint64_t made() const { return made_; }  // looks rasterised so far

  private:
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Shelf {
        int y, height, x;  // a row of places of up to `height` pixels, filled up to x
    };
    struct Page {
        TextureId id = 0;
        std::vector<Shelf> shelves;
        int top = 0;  // below the last shelf
        uint64_t lastUsed = 0;
    };
    struct Entry {
        size_t page;
        int x, y, width, height;
        uint64_t lastUsed = 0;
    };
    // A free place of the size on a page, opening a page or emptying the stalest one when needed.
    std::optional<std::pair<size_t, Vec2i>> Place(int width, int height, RenderBackend& backend);
    static std::optional<Vec2i> PlaceOn(Page& page, int width, int height, RenderBackend& backend);
    void Forget(size_t page);  // drops the page's looks; its place is free again

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::vector<Page> pages_;
    RenderBackend* backend_ = nullptr;  // the one every page was made with
    uint64_t frame_ = 0, revision_ = 0, made_ = 0;
    int madeThisFrame_ = 0;
};

}  // namespace engine
