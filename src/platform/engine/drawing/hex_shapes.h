#pragma once
// The shapes drawn in code: hexagons in their registered looks, rounded rectangles, ellipses.
// Everything is built in the image's local units, then mapped to the screen.
#include <vector>

#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/graphic.h"
#include "platform/engine/drawing/hex_look.h"
#include "platform/engine/objects/backend.h"

namespace engine {

// The six corners of a flat-topped hexagon filling (w, h) around a centre, counter-clockwise from
// the right corner.
std::vector<Vec2> HexCorners(Vec2 center, float w, float h);
bool HexContains(Vec2 center, float w, float h, Vec2 p);
// The point of that hexagon (its inside included) nearest to p.
Vec2 HexNearestPoint(Vec2 center, float w, float h, Vec2 p);
std::vector<Vec2> RoundedRectPoints(Rect r, float radius);
std::vector<Vec2> EllipsePoints(Rect r, int segments = 48);

// A look's layers as anti-aliased triangles over the rectangle `local`, mapped to the screen.
void BuildHexLook(const HexLook& look, Rect local, Color color, const ScreenMap& map, DrawList& out);

// Clear pixels around a rasterised look: room for its soft rim and for filtering when the image is
// drawn at a fraction of a pixel.
inline constexpr int HEX_TEXTURE_PADDING = 2;
// The same look drawn into an image: a rectangle of `size` pixels centred in an image of that size
// rounded up plus the padding on every side, with the soft edges the triangles would have. Drawn
// one image pixel to a screen pixel, it shows what the triangles show.
void RasteriseHexLook(const HexLook& look, Vec2 size, Color color, RgbaImage& out);

Color Lighten(Color c, float amount);
Color Darken(Color c, float amount);

}  // namespace engine
