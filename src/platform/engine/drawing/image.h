#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/drawing/graphic.h"
#include "platform/engine/drawing/hex_look.h"
#include "platform/engine/drawing/hex_texture_cache.h"
#include "platform/engine/drawing/sprite.h"
#include "platform/engine/objects/tween.h"

namespace engine {

class Image : public Graphic {
  public:
    Sprite sprite;

    void Build(const ScreenMap& map, float groupAlpha, DrawList& out) const override;
    // Hexagons hit as hexagons, ellipses as ellipses, everything else as its rectangle.
    bool HitsLocalPoint(Vec2 local) const override;
    Vec2 NearestLocalPoint(Vec2 local) const override;

    // Fades the image's alpha; the tween dies with the image.
    Tween Fade(float toAlpha, float duration);

  private:
    // A hexagon's triangles as last built, relative to the object's screen origin. Most hexagons
    // look the same from frame to frame (at most they move), and building one with its soft edges
    // costs far more than copying it: while the style, rectangle, colour and screen scale stay as
    // they were, the copy is moved to the new origin instead of being built again.
    struct HexCache {
        bool valid = false;
        HexLookId look = 0;
        uint64_t looksRevision = 0;
        Rect local;
        Color color;
        Vec2 scale;
        std::vector<Vertex> vertices;
        std::vector<int> indices;  // from the first of `vertices`
    };
    mutable HexCache hexCache_;
    // The texture this hexagon asked for last frame: a texture is made only for a hexagon whose
    // size and colour held still since then, so one that scales or fades makes none on its way.
    mutable HexTextureCache::Key lastTextureKey_;
    mutable bool askedForTexture_ = false;
    void BuildHexagon(Rect local, Color c, const ScreenMap& map, DrawList& out) const;
    void BuildCachedHexagon(const HexLook& look, uint64_t looksRevision, Rect local, Color c,
                            const ScreenMap& map, DrawList& out) const;
};

}  // namespace engine
