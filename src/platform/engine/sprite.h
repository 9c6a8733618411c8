#pragma once
// What an image shows: nothing but its colour, a texture loaded from a PNG, or a shape drawn in code.
#include <string>

#include "platform/engine/backend.h"
#include "platform/engine/math.h"

namespace engine {

// The looks of the flat-topped hexagon the board is made of.
enum class HexStyle {
    Cell,         // a board cell: soft face with a faint inner glow
    Underlay,     // the darker rim drawn beneath every board cell
    Stone,        // a cell that is never covered: dark, bevelled, with a grain
    Piece,        // a piece tile: bevelled rim, face, top light
    Shadow,       // the soft drop shadow of a piece tile in the tray
    TrayOutline,  // the outline of a piece's place in the tray
    Hint,         // a hint: translucent face with a bright rim
    Highlight,    // a match marker: glowing rim over a light face
};

struct Sprite {
    enum class Kind { None, Texture, Hexagon, RoundedRect, Ellipse };
    Kind kind = Kind::None;
    HexStyle hexStyle = HexStyle::Cell;
    Color tint = Color::White();  // multiplied with the image's colour
    float cornerRadius = 0;       // rounded rectangles, in the image's local units
    TextureId texture = 0;
    Vec2i textureSize;
    std::string path;  // for textures: where it came from

    static Sprite Hexagon(HexStyle style, Color tint = Color::White()) {
        Sprite s;
        s.kind = Kind::Hexagon;
        s.hexStyle = style;
        s.tint = tint;
        return s;
    }
    static Sprite Rounded(float radius, Color tint = Color::White()) {
        Sprite s;
        s.kind = Kind::RoundedRect;
        s.cornerRadius = radius;
        s.tint = tint;
        return s;
    }
    static Sprite Ellipse(Color tint = Color::White()) {
        Sprite s;
        s.kind = Kind::Ellipse;
        s.tint = tint;
        return s;
    }
    // Loads a PNG from assets/ through the renderer; a sprite that shows nothing when it cannot.
    static Sprite Load(const std::string& relativePath);

    friend bool operator==(const Sprite& a, const Sprite& b) {
        return a.kind == b.kind && a.hexStyle == b.hexStyle && a.tint == b.tint &&
               a.cornerRadius == b.cornerRadius && a.texture == b.texture && a.path == b.path;
    }
};

}  // namespace engine
