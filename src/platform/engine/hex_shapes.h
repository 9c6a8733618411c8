#pragma once
// The looks of the shapes drawn in code: hexagons in their styles, rounded rectangles, ellipses.
// Everything is built in the image's local units, then mapped to the screen.
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/engine/graphic.h"
#include "platform/engine/sprite.h"

namespace engine {

// The six corners of a flat-topped hexagon filling (w, h) around a centre, counter-clockwise from
// the right corner.
std::vector<Vec2> HexCorners(Vec2 center, float w, float h);
bool HexContains(Vec2 center, float w, float h, Vec2 p);
std::vector<Vec2> RoundedRectPoints(Rect r, float radius);
std::vector<Vec2> EllipsePoints(Rect r, int segments = 48);

void BuildHexagon(HexStyle style, Rect local, Color color, const ScreenMap& map, DrawList& out);

Color Lighten(Color c, float amount);
Color Darken(Color c, float amount);

}  // namespace engine
