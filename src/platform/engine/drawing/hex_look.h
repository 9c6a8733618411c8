#pragma once
// A look of the flat-topped hexagon, as data: layers drawn in order over an image's rectangle, each
// a convex shape (with an optional hole, which makes it a ring) in a colour worked out from the
// image's colour. The game registers its looks by id; the engine builds and rasterises them.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/values/math.h"

namespace engine {

using HexLookId = uint16_t;  // chosen by whoever registers the look; 0 is no look

// A corner of a polygon layer, from the rectangle's centre with y up: x * width + xByHeight *
// height across, y * height up. xByHeight lets a slanted edge keep its angle whatever the aspect.
struct HexPoint {
    float x = 0, y = 0, xByHeight = 0;
    friend bool operator==(const HexPoint&, const HexPoint&) = default;
};

struct HexShape {
    enum class Kind { Hexagon, Polygon, Ellipse };
    Kind kind = Kind::Hexagon;
    float scale = 1;               // Hexagon: of the rectangle
    Vec2 centre;                   // Hexagon, Ellipse: from the rectangle's centre, in fractions of its size
    Vec2 radius;                   // Ellipse: in fractions of the rectangle's size
    int segments = 16;             // Ellipse: corners of the polygon it is drawn as
    std::vector<HexPoint> points;  // Polygon: convex, either winding

    static HexShape Hexagon(float scale, Vec2 centre = {}) {
        HexShape s;
        s.scale = scale;
        s.centre = centre;
        return s;
    }
    static HexShape Ellipse(Vec2 centre, Vec2 radius, int segments) {
        HexShape s;
        s.kind = Kind::Ellipse;
        s.centre = centre;
        s.radius = radius;
        s.segments = segments;
        return s;
    }
    static HexShape Polygon(std::vector<HexPoint> points) {
        HexShape s;
        s.kind = Kind::Polygon;
        s.points = std::move(points);
        return s;
    }
    friend bool operator==(const HexShape&, const HexShape&) = default;
};

// A layer's colour from the image's colour c: `base` when given (its alpha times c's), else c;
// then lightened towards white, darkened towards black, and its alpha scaled.
struct HexColour {
    std::optional<Color> base;
    float lighten = 0, darken = 0, alpha = 1;
    Color Of(Color c) const {
        Color out = base ? base->WithAlpha(base->a * c.a) : c;
        if (lighten != 0)
            out = {Lerp(out.r, 1, lighten), Lerp(out.g, 1, lighten), Lerp(out.b, 1, lighten), out.a};
        if (darken != 0) out = {out.r * (1 - darken), out.g * (1 - darken), out.b * (1 - darken), out.a};
        if (alpha != 1) out.a *= alpha;
        return out;
    }
    friend bool operator==(const HexColour&, const HexColour&) = default;
};

struct HexLayer {
    HexShape shape;
    std::optional<HexShape> hole;  // the same kind and corner count as the shape
    HexColour colour;
    friend bool operator==(const HexLayer&, const HexLayer&) = default;
};

struct HexLook {
    std::vector<HexLayer> layers;
    friend bool operator==(const HexLook&, const HexLook&) = default;
};

// The running engine's looks, as the game's scene data sees them.
class HexLooks {
  public:
    // Adds the look, or replaces the one with that id; needs a running engine.
    static void Register(HexLookId id, HexLook look);
};

}  // namespace engine
