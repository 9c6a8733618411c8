#include "scenes/hex_looks.h"

#include <stdexcept>
#include <string>

#include "platform/engine/hex_look.h"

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

HexLayer Fill(HexShape shape, HexColour colour = {}) {
    return {std::move(shape), std::nullopt, colour};
}

HexLayer Ring(float outer, float inner, HexColour colour = {}) {
    return {Hex(outer), Hex(inner), colour};
}

}  // namespace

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
            return {{
                Fill(Hex(0.97f), Dark(0.30f)),
                Fill(Hex(0.86f, {0, 0.015f})),
                // Light falls from above: the upper half of the face is a little brighter.
                Fill(HexShape::Polygon({{-0.4f, 0.03f}, {0.4f, 0.03f}, {0.2f, 0.43f}, {-0.2f, 0.43f}}),
                     Lit(0.16f)),
                Fill(HexShape::Ellipse({-0.14f, 0.2f}, {0.08f, 0.06f}, 20), WhiteAt(0.28f)),
            }};
        case SHADOW:
            return {{Fill(Hex(0.98f), Faded(0.28f))}};
        case TRAY_OUTLINE:
            return {{Fill(Hex(0.92f), Faded(0.18f)), Ring(0.96f, 0.84f, Faded(0.55f))}};
        case HINT:
            return {{Fill(Hex(0.92f), Faded(0.55f)), Ring(0.97f, 0.85f, Lit(0.45f))}};
        case HIGHLIGHT:
            return {{Fill(Hex(0.90f), Faded(0.5f)), Ring(0.98f, 0.84f)}};
        default:
            throw std::invalid_argument("no hexagon look has the id " + std::to_string(id));
    }
}

void RegisterHexLooks() {
    for (engine::HexLookId id : ALL) engine::HexLooks::Register(id, Look(id));
}

}  // namespace hexfill::scenes::looks
