/*
 * Draws the game's hexagon pieces, board cells, icons and hint pictures as stacks of flat vector
 * layers and registers them with the engine by id. Small helpers make colours and shapes, and the
 * drawing functions push them into a list in painting order, so a later layer covers an earlier
 * one. A colour is either relative to the tint of the image that shows the look or fixed. Look
 * turns an id into its drawing. RegisterHexLooks stores them all, and RegisterPieceLooks then
 * settles whether the coloured pieces carry marks; it can be called again when that setting
 * changes.
 */
#include "scenes/hex_looks.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/drawing/hex_look.h"
#include "play/piece_marks.h"

namespace hexfill::scenes::looks {
namespace {

using engine::Color;
using engine::HexColour;
using engine::HexLayer;
using engine::HexLook;
using engine::HexShape;

HexShape Hex(float scale, engine::Vec2 centre = {}) {
    return HexShape::Hexagon(scale, centre);
}

// The image's colour lightened towards white, darkened towards black, with its alpha scaled.
HexColour Lit(float amount, float alpha = 1) {
    HexColour c;
    c.lighten = amount;
    c.alpha = alpha;
    return c;
}
HexColour Dark(float amount) {
    HexColour c;
    c.darken = amount;
    return c;
}
// A lightening of 0 leaves the image's colour as it is, so only the alpha changes.
HexColour Faded(float alpha) {
    return Lit(0, alpha);
}
// White at a share of the image's alpha.
HexColour WhiteAt(float alpha) {
    HexColour c;
    c.base = Color::White();
    c.alpha = alpha;
    return c;
}

// Without a colour the layer takes the image's own colour. The empty second field means that the
// shape has no hole.
HexLayer Fill(HexShape shape, HexColour colour = {}) {
    return {std::move(shape), std::nullopt, colour};
}

// The inner hexagon is the hole, so `inner` must be the smaller scale; what lies beneath shows
// through it.
HexLayer Ring(float outer, float inner, HexColour colour = {}) {
    return {Hex(outer), Hex(inner), colour};
}

// A fixed colour, faded with the image.
HexColour Solid(Color c) {
    HexColour out;
    out.base = c;
    return out;
}

// Coordinates are shares of the image's size measured from its centre, with y upwards, so the
// image's edges lie at -0.5 and 0.5.
HexShape Box(float x0, float y0, float x1, float y1) {
    return HexShape::Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}
HexShape Oval(float x, float y, float rx, float ry, int segments = 24) {
    return HexShape::Ellipse({x, y}, {rx, ry}, segments);
}
// A bar of width `w` from (x0, y0) to (x1, y1).
HexShape Bar(float x0, float y0, float x1, float y1, float w) {
    // (nx, ny) is the bar's direction turned a quarter and cut to half the width. From (0.10,
    // -0.08) to (0.10, 0.08) with w = 0.045 it is (-0.0225, 0), so the bar spans x from 0.0775 to
    // 0.1225. The two ends must differ, since the length is a divisor.
    const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    const float nx = -dy / len * w / 2, ny = dx / len * w / 2;
    return HexShape::Polygon(
        {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}});
}

// The round face every small button wears, with its hairline edge.
void ButtonFace(std::vector<HexLayer>& layers) {
    // Each disc leaves a border of the one before: 0.5 against 0.465 gives an edge 0.035 wide. The
    // last, lighter oval sits 0.03 higher, which brightens the upper part of the face.
    layers.push_back(Fill(Oval(0, 0, 0.5f, 0.5f, 48), Solid(Color::Rgb(0x2d3d61))));
    layers.push_back(Fill(Oval(0, 0, 0.465f, 0.465f, 48), Solid(Color::Rgb(0x222f4d))));
    layers.push_back(Fill(Oval(0, 0.03f, 0.40f, 0.37f, 48), Solid(Color::Rgb(0x26355a))));
}

constexpr Color GLYPH = Color::Rgb(0xf3f5fb);
constexpr Color GLYPH_OFF = Color::Rgb(0x6b789b);
constexpr Color STRIKE = Color::Rgb(0xff7a6b);

// Both states share the face and the speaker's body. The state picks the ink and what stands to
// the right of the body: two sound waves, or a cross in the strike colour.
HexLook Speaker(bool on) {
    std::vector<HexLayer> layers;
    ButtonFace(layers);
    const HexColour ink = Solid(on ? GLYPH : GLYPH_OFF);
    layers.push_back(Fill(Box(-0.22f, -0.09f, -0.11f, 0.09f), ink));
    layers.push_back(
        Fill(HexShape::Polygon({{-0.12f, -0.09f}, {0.02f, -0.21f}, {0.02f, 0.21f}, {-0.12f, 0.09f}}), ink));
    if (on) {
        layers.push_back(Fill(Bar(0.10f, -0.08f, 0.10f, 0.08f, 0.045f), ink));
        layers.push_back(Fill(Bar(0.18f, -0.15f, 0.18f, 0.15f, 0.045f), ink));
    } else {
        // The two bars swap their y values, so they cross at their common middle, (0.16, 0).
        layers.push_back(Fill(Bar(0.08f, -0.09f, 0.24f, 0.09f, 0.05f), Solid(STRIKE)));
        layers.push_back(Fill(Bar(0.08f, 0.09f, 0.24f, -0.09f, 0.05f), Solid(STRIKE)));
    }
    return {layers};
}

HexLook Notes(bool on) {
    std::vector<HexLayer> layers;
    ButtonFace(layers);
    const HexColour ink = Solid(on ? GLYPH : GLYPH_OFF);
    layers.push_back(Fill(Oval(-0.11f, -0.14f, 0.085f, 0.065f), ink));
    layers.push_back(Fill(Oval(0.13f, -0.09f, 0.085f, 0.065f), ink));
    layers.push_back(Fill(Box(-0.065f, -0.14f, -0.03f, 0.19f), ink));
    layers.push_back(Fill(Box(0.175f, -0.09f, 0.21f, 0.24f), ink));
    // The beam slants up by 0.05 to the right, as the stems do. Their tops at 0.19 and 0.24 end
    // just inside its upper edge at 0.20 and 0.25, so no stem sticks out.
    layers.push_back(
        Fill(HexShape::Polygon({{-0.065f, 0.12f}, {0.21f, 0.17f}, {0.21f, 0.25f}, {-0.065f, 0.20f}}), ink));
    // Pushed last, so that the strike runs over the notes as well as the face.
    if (!on) layers.push_back(Fill(Bar(-0.24f, 0.24f, 0.24f, -0.24f, 0.055f), Solid(STRIKE)));
    return {layers};
}

// The box of the gift: a body and lid in the image's colour, a gold ribbon and bow.
constexpr Color RIBBON = Color::Rgb(0xffd95a);
void GiftBody(std::vector<HexLayer>& layers) {
    // The dark box is 0.03 larger at the sides and the bottom, which leaves an outline there. At
    // the top both boxes end at 0.10, where the closed lid, starting at 0.08, overlaps them.
    layers.push_back(Fill(Box(-0.40f, -0.46f, 0.40f, 0.10f), Dark(0.35f)));
    layers.push_back(Fill(Box(-0.37f, -0.43f, 0.37f, 0.10f)));
    // Shade on the right side, light on the left.
    layers.push_back(Fill(Box(0.16f, -0.43f, 0.37f, 0.10f), Dark(0.12f)));
    layers.push_back(Fill(Box(-0.37f, -0.43f, -0.26f, 0.10f), Lit(0.12f)));
    layers.push_back(Fill(Box(-0.075f, -0.43f, 0.075f, 0.10f), Solid(RIBBON)));
    layers.push_back(Fill(Box(0.03f, -0.43f, 0.075f, 0.10f), Solid(Color::Rgb(0xe8b93a))));
}
// `lift` moves the lid and its bow up together. With both values at 0 the lid spans y from 0.08 to
// 0.26.
void GiftLid(std::vector<HexLayer>& layers, float lift, float tilt) {
    // tilt raises the right end of the lid by that fraction of the height.
    const float y0 = 0.08f + lift, y1 = 0.26f + lift;
    layers.push_back(Fill(
        HexShape::Polygon({{-0.46f, y0 - tilt}, {0.46f, y0 + tilt}, {0.46f, y1 + tilt}, {-0.46f, y1 - tilt}}),
        Dark(0.35f)));
    layers.push_back(Fill(HexShape::Polygon({{-0.43f, y0 + 0.025f - tilt},
                                             {0.43f, y0 + 0.025f + tilt},
                                             {0.43f, y1 - 0.025f + tilt},
                                             {-0.43f, y1 - 0.025f - tilt}}),
                          Lit(0.08f)));
    // The ribbon is only 0.075 wide to each side of a lid that reaches 0.46. Its corners therefore
    // move by 0.075 / 0.46, about 0.16, of the tilt, which keeps the band in line with the slanted
    // lid.
    layers.push_back(Fill(HexShape::Polygon({{-0.075f, y0 + 0.025f - tilt * 0.16f},
                                             {0.075f, y0 + 0.025f + tilt * 0.16f},
                                             {0.075f, y1 - 0.025f + tilt * 0.16f},
                                             {-0.075f, y1 - 0.025f - tilt * 0.16f}}),
                          Solid(RIBBON)));
    // The bow on top.
    const float by = y1 + 0.07f;
    // The bow's tails go in first so that the loops and then the knot cover their inner ends. With
    // no lift `by` is 0.33 and the bow reaches 0.43, still inside the image.
    layers.push_back(Fill(
        HexShape::Polygon({{0, by - 0.06f}, {-0.24f, by + 0.1f}, {-0.27f, by + 0.03f}, {-0.2f, by - 0.07f}}),
        Solid(Color::Rgb(0xe8b93a))));
    layers.push_back(Fill(
        HexShape::Polygon({{0, by - 0.06f}, {0.24f, by + 0.1f}, {0.27f, by + 0.03f}, {0.2f, by - 0.07f}}),
        Solid(Color::Rgb(0xe8b93a))));
    layers.push_back(Fill(Oval(-0.13f, by + 0.03f, 0.12f, 0.07f), Solid(RIBBON)));
    layers.push_back(Fill(Oval(0.13f, by + 0.03f, 0.12f, 0.07f), Solid(RIBBON)));
    layers.push_back(Fill(Oval(0, by - 0.01f, 0.06f, 0.055f), Solid(Color::Rgb(0xffe98f))));
}

// The light has to come before the body, which then hides whatever falls below the rim at 0.10.
// Only the closed box gets a lid; the open one has sparkles in that space.
HexLook GiftBox(bool open) {
    std::vector<HexLayer> layers;
    if (open) {
        // Light rising out of the box, behind the lid.
        layers.push_back(
            Fill(HexShape::Polygon({{-0.34f, 0.10f}, {0.34f, 0.10f}, {0.48f, 0.5f}, {-0.48f, 0.5f}}),
                 WhiteAt(0.18f)));
        layers.push_back(
            Fill(HexShape::Polygon({{-0.2f, 0.10f}, {0.2f, 0.10f}, {0.28f, 0.5f}, {-0.28f, 0.5f}}),
                 WhiteAt(0.22f)));
        // The glow spans y from 0.05 to 0.19. The body covers the part below 0.10, so it reads as
        // light standing in the opening.
        layers.push_back(Fill(Oval(0, 0.12f, 0.34f, 0.07f), Solid(Color::Rgb(0xfff3b0))));
    }
    GiftBody(layers);
    if (!open) {
        GiftLid(layers, 0, 0);
    } else {
        // Sparkles over the opening.
        for (const engine::Vec2 at :
             {engine::Vec2{-0.3f, 0.36f}, engine::Vec2{0.26f, 0.3f}, engine::Vec2{0.02f, 0.44f}})
            layers.push_back(Fill(
                HexShape::Polygon(
                    {{at.x, at.y + 0.06f}, {at.x + 0.02f, at.y}, {at.x, at.y - 0.06f}, {at.x - 0.02f, at.y}}),
                Solid(Color::White())));
    }
    return {layers};
}

HexLook Burst() {
    std::vector<HexLayer> layers;
    // Keep this even: the rays alternate between two strengths, and with an odd number two equal
    // rays would meet where the circle closes.
    constexpr int RAYS = 12;
    for (int i = 0; i < RAYS; ++i) {
        // `a` is the ray's middle and `w` half its spread, both in radians. Twelve rays stand 30
        // degrees apart and each is about 10 degrees wide, so the gaps are about twice as wide as
        // the rays.
        const float a = float(i) * 6.2831853f / RAYS, w = 0.09f;
        const float c = std::cos(a), sn = std::sin(a), cl = std::cos(a - w), sl = std::sin(a - w),
                    cr = std::cos(a + w), sr = std::sin(a + w);
        // Each ray is a triangle with its tip 0.06 from the centre and its wide end at the image's
        // edge.
        layers.push_back(
            Fill(HexShape::Polygon({{c * 0.06f, sn * 0.06f}, {cl * 0.5f, sl * 0.5f}, {cr * 0.5f, sr * 0.5f}}),
                 WhiteAt(i % 2 ? 0.10f : 0.16f)));
    }
    // The two discs are translucent and lie over the rays, so the white adds up towards the
    // middle.
    layers.push_back(Fill(Oval(0, 0, 0.30f, 0.30f, 48), WhiteAt(0.10f)));
    layers.push_back(Fill(Oval(0, 0, 0.20f, 0.20f, 48), WhiteAt(0.14f)));
    return {layers};
}

HexLook Bulb() {
    const HexColour glass = Solid(Color::Rgb(0xffd95a));
    // The order joins the parts: the glass disc leaves a 0.03 rim of the darker disc, and the
    // neck, in the glass colour, then paints over that rim at the bottom so the glass runs down to
    // the socket at -0.22.
    return {{
        Fill(Oval(0, 0.02f, 0.48f, 0.48f, 40), WhiteAt(0.10f)),
        Fill(Oval(0, 0.08f, 0.30f, 0.30f, 40), Solid(Color::Rgb(0xe8a93a))),
        Fill(Oval(0, 0.08f, 0.27f, 0.27f, 40), glass),
        Fill(HexShape::Polygon({{-0.16f, -0.08f}, {0.16f, -0.08f}, {0.11f, -0.22f}, {-0.11f, -0.22f}}),
             glass),
        Fill(Oval(-0.09f, 0.16f, 0.07f, 0.09f), Solid(Color::Rgb(0xfff3c4))),
        Fill(Box(-0.11f, -0.34f, 0.11f, -0.22f), Solid(Color::Rgb(0x9aa7c7))),
        Fill(Box(-0.11f, -0.30f, 0.11f, -0.27f), Solid(Color::Rgb(0x6b789b))),
        Fill(Box(-0.06f, -0.40f, 0.06f, -0.34f), Solid(Color::Rgb(0x6b789b))),
    }};
}

// A white glove pointing up: every outline first, then every face, so the parts read as one hand.
HexLook Hand() {
    const HexColour edge = Solid(Color::Rgb(0x121a2e));
    const HexColour face = Solid(Color::Rgb(0xffffff));
    const HexColour shade = Solid(Color::Rgb(0xd9e0ef));
    const float o = 0.03f;  // outline width
    std::vector<HexShape> parts{
        Box(-0.14f, 0.00f, 0.06f, 0.40f),   // index finger
        Oval(-0.04f, 0.40f, 0.10f, 0.08f),  // its tip
        Oval(0.15f, 0.01f, 0.10f, 0.09f),   // curled fingers
        Oval(0.27f, -0.06f, 0.09f, 0.085f),
        Oval(0.34f, -0.16f, 0.08f, 0.08f),
        HexShape::Polygon({{-0.14f, 0.06f},
                           {0.34f, -0.10f},
                           {0.36f, -0.36f},
                           {0.18f, -0.48f},
                           {-0.18f, -0.48f},
                           {-0.30f, -0.24f}}),
        HexShape::Polygon({{-0.30f, -0.24f}, {-0.40f, -0.02f}, {-0.34f, 0.04f}, {-0.14f, -0.06f}}),  // thumb
    };
    std::vector<HexLayer> layers;
    for (const HexShape& p : parts) {
        // Work on a copy, because the second loop draws the face from the same part at its
        // original size.
        HexShape out = p;
        if (out.kind == HexShape::Kind::Ellipse) {
            out.radius = {out.radius.x + o, out.radius.y + o * 0.8f};
        } else {
            // Grow a polygon from its centre of corners.
            engine::Vec2 c{};
            // The centre is complete before any corner moves; changing points while summing would
            // shift it and skew the outline.
            for (const engine::HexPoint& q : out.points) c = {c.x + q.x, c.y + q.y};
            c = {c.x / float(out.points.size()), c.y / float(out.points.size())};
            for (engine::HexPoint& q : out.points) {
                // Each corner moves straight away from the centre, less far vertically. For the
                // index finger the centre is (-0.04, 0.20), and the corner (0.06, 0.40) goes to
                // about (0.073, 0.421). No corner may coincide with the centre, since the distance
                // is a divisor.
                const float dx = q.x - c.x, dy = q.y - c.y, len = std::sqrt(dx * dx + dy * dy);
                q.x += dx / len * o;
                q.y += dy / len * o * 0.8f;
            }
        }
        layers.push_back(Fill(out, edge));
    }
    // A separate pass: the faces cover the outlines that run inside neighbouring parts, leaving
    // only the line around the whole hand.
    for (const HexShape& p : parts) layers.push_back(Fill(p, face));
    // The cuff and a crease or two.
    layers.push_back(Fill(Box(-0.20f, -0.50f, 0.20f, -0.40f), shade));
    layers.push_back(Fill(Bar(-0.14f, -0.36f, 0.18f, -0.36f, 0.02f), shade));
    layers.push_back(Fill(Bar(-0.13f, 0.00f, 0.05f, 0.00f, 0.018f), shade));
    return {layers};
}

HexLook Piece() {
    // The dark hexagon is the rim. The face on it is smaller and raised by 0.015, so more of the
    // rim shows below than above and the piece looks thick.
    return {{
        Fill(Hex(0.97f), Dark(0.30f)),
        Fill(Hex(0.86f, {0, 0.015f})),
        // Light falls from above: the upper half of the face is a little brighter.
        Fill(HexShape::Polygon({{-0.4f, 0.03f}, {0.4f, 0.03f}, {0.2f, 0.43f}, {-0.2f, 0.43f}}), Lit(0.16f)),
        Fill(HexShape::Ellipse({-0.14f, 0.2f}, {0.08f, 0.06f}, 20), WhiteAt(0.28f)),
    }};
}

// The marks are drawn in units of the tile's height, across as well as up, so that a square is
// square and a circle round on the wider-than-high hexagon; they sit a little below the centre,
// clear of the face's top light.
constexpr float ASPECT = 72.744f / 84;  // a tile's height over its width
constexpr float MARK_Y = -0.04f;

// The shapes below are drawn for a mark this much smaller: large enough to read on a tray piece.
constexpr float MARK_SCALE = 1.3f;

// The sideways distance goes into the point's third value, which counts in tile heights, while x,
// counted in tile widths, stays 0. At(0.15, -0.11) gives y = -0.183 and a sideways offset of
// 0.195.
engine::HexPoint At(float u, float v) {
    return {0, MARK_Y + v * MARK_SCALE, u * MARK_SCALE};
}
HexShape Poly(std::initializer_list<std::pair<float, float>> corners) {
    std::vector<engine::HexPoint> points;
    for (auto [u, v] : corners) points.push_back(At(u, v));
    return HexShape::Polygon(std::move(points));
}
// An ellipse takes its horizontal values in tile widths, hence ASPECT on both the centre and the
// radius. For r = 0.1 the radii are about 0.113 of the width and 0.13 of the height, the same
// length on a tile of 84 by 72.744.
HexShape Dot(float u, float v, float r) {
    const float k = MARK_SCALE;
    return HexShape::Ellipse({u * k * ASPECT, MARK_Y + v * k}, {r * k * ASPECT, r * k}, 28);
}
HexShape Stroke(float u0, float v0, float u1, float v1, float w) {
    const float du = u1 - u0, dv = v1 - v0, len = std::sqrt(du * du + dv * dv);
    const float nu = -dv / len * w / 2, nv = du / len * w / 2;
    return Poly({{u0 + nu, v0 + nv}, {u1 + nu, v1 + nv}, {u1 - nu, v1 - nv}, {u0 - nu, v0 - nv}});
}
// `h` is half the side, before MARK_SCALE.
HexShape Square(float h) {
    return Poly({{-h, -h}, {h, -h}, {h, h}, {-h, h}});
}

// A mark: filled shapes and rings (a shape with a hole of its kind).
struct MarkPart {
    HexShape shape;
    // Empty for a solid part. The rings below use a smaller shape of the same kind and centre,
    // which keeps their stroke even.
    std::optional<HexShape> hole;
};

// Colours from MARK_COUNT upwards start over with the first mark, so two colours that differ by
// MARK_COUNT look alike in shape. A mark may consist of several parts, which may overlap.
std::vector<MarkPart> MarkParts(int colour) {
    constexpr float T = 0.075f;  // the width of a stroke
    // The triangles are mirror images of each other, made up front because three cases use them:
    // each alone, and both together as a six-pointed star.
    const HexShape up = Poly({{0, 0.15f}, {0.15f, -0.11f}, {-0.15f, -0.11f}});
    const HexShape down = Poly({{0, -0.15f}, {0.15f, 0.11f}, {-0.15f, 0.11f}});
    switch (colour % MARK_COUNT) {
        case 0:
            return {{Dot(0, 0, 0.1f), {}}};
        case 1:
            return {{Dot(0, 0, 0.15f), Dot(0, 0, 0.08f)}};
        case 2:
            return {{Stroke(-0.12f, -0.14f, 0.12f, 0.14f, 0.09f), {}}};
        case 3:
            return {{Poly({{0, 0.18f}, {0.16f, 0}, {0, -0.18f}, {-0.16f, 0}}), {}}};
        case 4:
            return {{up, {}}};
        case 5:
            return {{down, {}}};
        case 6:
            return {{Stroke(-0.15f, 0, 0.15f, 0, T), {}}, {Stroke(0, -0.15f, 0, 0.15f, T), {}}};
        case 7:
            return {{Stroke(-0.12f, -0.12f, 0.12f, 0.12f, T), {}},
                    {Stroke(-0.12f, 0.12f, 0.12f, -0.12f, T), {}}};
        case 8:
            return {{Stroke(-0.17f, 0, 0.17f, 0, 0.1f), {}}};
        case 9:
            return {{Stroke(0, -0.16f, 0, 0.16f, 0.1f), {}}};
        case 10:
            return {{Dot(-0.1f, 0, 0.065f), {}}, {Dot(0.1f, 0, 0.065f), {}}};
        case 11:
            return {{Dot(0, 0.09f, 0.06f), {}},
                    {Dot(-0.095f, -0.075f, 0.06f), {}},
                    {Dot(0.095f, -0.075f, 0.06f), {}}};
        case 12:
            return {{up, {}}, {down, {}}};
        case 13:
            // Hexagon does not pass through At, so the scale and the vertical offset of the marks
            // are applied by hand.
            return {{HexShape::Hexagon(0.40f * MARK_SCALE, {0, MARK_Y}),
                     HexShape::Hexagon(0.22f * MARK_SCALE, {0, MARK_Y})}};
        case 14:
            // The strokes run 0.02 past each other at the top, which closes the tip of the
            // chevron.
            return {{Stroke(-0.15f, -0.07f, 0.01f, 0.09f, T), {}},
                    {Stroke(-0.01f, 0.09f, 0.15f, -0.07f, T), {}}};
        default:
            return {{Square(0.13f), Square(0.065f)}};
    }
}

// The same shape moved down by dv, in the tile's height.
HexShape Lowered(HexShape s, float dv) {
    // An ellipse is placed by its centre and a polygon by its points, so both are moved. `s` is a
    // copy, and the caller's shape stays where it was.
    s.centre.y -= dv;
    for (engine::HexPoint& p : s.points) p.y -= dv;
    return s;
}

}  // namespace

HexLook MarkedPiece(int colour) {
    HexLook look = Piece();
    const std::vector<MarkPart> parts = MarkParts(colour);
    // Engraved: a lighter edge just below the mark, then the mark a tone darker than the face.
    for (const MarkPart& p : parts)
        look.layers.push_back({Lowered(p.shape, 0.025f),
                               p.hole ? std::optional(Lowered(*p.hole, 0.025f)) : std::nullopt,
                               Lit(0.35f, 0.75f)});
    // A second loop rather than one: otherwise the light edge of a later part would be painted
    // over an earlier part, for instance where the two strokes of a plus cross.
    for (const MarkPart& p : parts) look.layers.push_back({p.shape, p.hole, Dark(0.45f)});
    return look;
}

// Builds the drawing afresh on each call and keeps nothing. An id listed in ALL needs a case here
// or a place in the coloured range, or RegisterHexLooks throws.
HexLook Look(engine::HexLookId id) {
    switch (id) {
        case CELL:
            return {{Fill(Hex(0.95f)), Fill(Hex(0.80f, {0, 0.02f}), Lit(0.05f))}};
        case UNDERLAY:
            return {{Fill(Hex(1.0f))}};
        case STONE:
            return {{
                Fill(Hex(0.95f), Dark(0.35f)),
                Fill(Hex(0.80f)),
                // A top light and a few dents give it the grain of a rock.
                Fill(HexShape::Polygon(
                         {{-0.31f, 0.1f}, {0.31f, 0.1f}, {0.31f, 0.38f, -0.154f}, {-0.31f, 0.38f, 0.154f}}),
                     Lit(0.12f, 0.7f)),
                Fill(HexShape::Ellipse({-0.16f, -0.14f}, {0.05f, 0.05f}, 16), Dark(0.25f)),
                Fill(HexShape::Ellipse({0.14f, -0.2f}, {0.05f, 0.05f}, 16), Dark(0.25f)),
                Fill(HexShape::Ellipse({0.02f, 0.02f}, {0.05f, 0.05f}, 16), Dark(0.25f)),
            }};
        case PIECE:
            return Piece();
        case SHADOW:
            return {{Fill(Hex(0.98f), Faded(0.28f))}};
        case TRAY_OUTLINE:
            return {{Fill(Hex(0.92f), Faded(0.18f)), Ring(0.96f, 0.84f, Faded(0.55f))}};
        case HINT:
            return {{Fill(Hex(0.92f), Faded(0.55f)), Ring(0.97f, 0.85f, Lit(0.45f))}};
        case HIGHLIGHT:
            return {{Fill(Hex(0.90f), Faded(0.5f)), Ring(0.98f, 0.84f)}};
        case HAND:
            return Hand();
        case GIFT_BOX:
            return GiftBox(false);
        case GIFT_BOX_OPEN:
            return GiftBox(true);
        case BURST:
            return Burst();
        case BULB:
            return Bulb();
        case SOUND_ON:
            return Speaker(true);
        case SOUND_OFF:
            return Speaker(false);
        case MUSIC_ON:
            return Notes(true);
        case MUSIC_OFF:
            return Notes(false);
        default:
            // The ids of the coloured pieces form one run, with the colour index as the offset:
            // PIECE_OF_COLOUR + 3 is the piece with mark 3. The upper bound is exclusive, and ids
            // outside the run are refused.
            if (id >= PIECE_OF_COLOUR && id < PIECE_OF_COLOUR + MARK_COUNT)
                return MarkedPiece(id - PIECE_OF_COLOUR);
            throw std::invalid_argument("no hexagon look has the id " + std::to_string(id));
    }
}

void RegisterHexLooks() {
    // This loop must come first, because Look gives coloured pieces their marks regardless of the
    // setting; the call after it decides what they finally look like.
    for (engine::HexLookId id : ALL) engine::HexLooks::Register(id, Look(id));
    // As a new player has them; a scene that reads the player's settings registers them again.
    RegisterPieceLooks(PieceMarks::DEFAULT);
}

void RegisterPieceLooks(bool marks) {
    // Without marks every coloured id still gets a look, the same plain piece, so a caller can use
    // PieceOfColour either way and the image's tint alone tells the colours apart.
    for (int i = 0; i < MARK_COUNT; ++i)
        engine::HexLooks::Register(PieceOfColour(i), marks ? MarkedPiece(i) : Piece());
}

}  // namespace hexfill::scenes::looks
