#pragma once
// What an image shows: nothing but its colour, a texture loaded from a PNG, or a shape drawn in code
// (a hexagon in one of the registered looks, a rounded rectangle, an ellipse).
#include <string>

#include "platform/engine/drawing/hex_look.h"
#include "platform/engine/objects/backend.h"
#include "platform/engine/values/math.h"

namespace engine {

struct Sprite {
    enum class Kind { None, Texture, Hexagon, RoundedRect, Ellipse };
    Kind kind = Kind::None;
    HexLookId hexLook = 0;        // for hexagons: a look registered with the frame renderer
    Color tint = Color::White();  // multiplied with the image's colour
    float cornerRadius = 0;       // rounded rectangles, in the image's local units
    TextureId texture = 0;
    Vec2i textureSize;
    std::string path;  // for textures: where it came from

    static Sprite Hexagon(HexLookId look, Color tint = Color::White()) {
        Sprite s;
        s.kind = Kind::Hexagon;
        s.hexLook = look;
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
        return a.kind == b.kind && a.hexLook == b.hexLook && a.tint == b.tint &&
               a.cornerRadius == b.cornerRadius && a.texture == b.texture && a.path == b.path;
    }
};

}  // namespace engine
