#pragma once
#include <vector>

#include "platform/engine/graphic.h"
#include "platform/engine/sprite.h"
#include "platform/engine/tween.h"

namespace engine {

class Image : public Graphic {
  public:
    Sprite sprite;

    void Build(const ScreenMap& map, float groupAlpha, DrawList& out) const override;
    // Hexagons hit as hexagons, ellipses as ellipses, everything else as its rectangle.
    bool HitsLocalPoint(Vec2 local) const override;

    // Fades the image's alpha; the tween dies with the image.
    Tween Fade(float toAlpha, float duration);

  private:
    // A hexagon's triangles as last built, relative to the object's screen origin. Most hexagons
    // look the same from frame to frame (at most they move), and building one with its soft edges
    // costs far more than copying it: while the style, rectangle, colour and screen scale stay as
    // they were, the copy is moved to the new origin instead of being built again.
    struct HexCache {
        bool valid = false;
        HexStyle style = HexStyle::Cell;
        Rect local;
        Color color;
        Vec2 scale;
        std::vector<Vertex> vertices;
        std::vector<int> indices;  // from the first of `vertices`
    };
    mutable HexCache hexCache_;
    void BuildCachedHexagon(Rect local, Color c, const ScreenMap& map, DrawList& out) const;
};

}  // namespace engine
