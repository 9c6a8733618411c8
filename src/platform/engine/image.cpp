/*
 * Turns an image's sprite into shapes in a draw list and tells whether a point hits it. Both jobs
 * start from the object's local rectangle and switch on the sprite's kind, so what is drawn and
 * what reacts to the pointer come from the same rectangle. A fade changes the alpha in the image's
 * own colour, which the next build multiplies in.
 */
#include "platform/engine/image.h"

#include "platform/engine/engine.h"
#include "platform/engine/hex_shapes.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"

namespace engine {

Sprite Sprite::Load(const std::string& relativePath) {
    Sprite s;
    s.kind = Kind::Texture;
    s.path = relativePath;
    if (RenderBackend* r = Engine::Current().render()) {
        s.texture = r->LoadTexture(Resources::PathOf(relativePath), &s.textureSize);
        // A failed load still returns a sprite of the texture kind, with no texture; Build then
        // draws nothing for it, not a plain quad.
        if (!s.texture) Log::Error("Cannot load sprite " + Resources::PathOf(relativePath));
    }
    return s;
}

void Image::Build(const ScreenMap& map, float groupAlpha, DrawList& out) const {
    Color c = color * sprite.tint;
    c.a *= groupAlpha;
    if (c.a <= 0.001f) return;
    const Rect local = object()->localRect();
    switch (sprite.kind) {
        case Sprite::Kind::None:
            out.AddQuad(map.ApplyRect(local), c);
            break;
        case Sprite::Kind::Texture:
            if (sprite.texture) out.AddQuad(map.ApplyRect(local), c, sprite.texture);
            break;
        case Sprite::Kind::Hexagon:
            BuildHexagon(sprite.hexStyle, local, c, map, out);
            break;
        case Sprite::Kind::RoundedRect: {
            std::vector<Vec2> pts;
            // The corners are rounded in local units and each point is mapped afterwards, so the
            // curve goes through the same mapping as the rectangle.
            for (Vec2 p : RoundedRectPoints(local, sprite.cornerRadius)) pts.push_back(map.Apply(p));
            out.AddConvex(pts, c);
            break;
        }
        case Sprite::Kind::Ellipse: {
            std::vector<Vec2> pts;
            for (Vec2 p : EllipsePoints(local)) pts.push_back(map.Apply(p));
            out.AddConvex(pts, c);
            break;
        }
    }
}

bool Image::HitsLocalPoint(Vec2 local) const {
    const Rect r = object()->localRect();
    const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    switch (sprite.kind) {
        case Sprite::Kind::Hexagon:
            return HexContains(c, r.width, r.height, local);
        case Sprite::Kind::Ellipse: {
            // Guards the divisions below against an empty rectangle, which nothing can hit.
            if (r.width <= 0 || r.height <= 0) return false;
            // Offsets are measured in half-axes: in a 100 x 50 ellipse, (30, 15) from the centre
            // gives 0.6 and 0.6, sum 0.72, a hit; (40, 20) gives 1.28, a miss.
            const float dx = (local.x - c.x) / (r.width / 2), dy = (local.y - c.y) / (r.height / 2);
            return dx * dx + dy * dy <= 1;
        }
        default:
            return r.Contains(local);
    }
}

Tween Image::Fade(float toAlpha, float duration) {
    // The setter holds a handle, not `this`, so a step that runs after the image is gone finds
    // null and does nothing.
    Handle<Image> self = handleAs<Image>();
    return Tweens::Value(token(), color.a, toAlpha, duration, [self](float a) {
        if (Image* img = self.get()) img->color.a = a;
    });
}

}  // namespace engine
