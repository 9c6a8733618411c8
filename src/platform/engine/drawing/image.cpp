/*
 * Turns an image's sprite into draw-list geometry and answers pointer queries against the same
 * shape. Build settles the final colour, then picks a path by sprite kind. A hexagon first tries
 * the renderer's shared texture cache and falls back to triangles, which the image keeps in its
 * own mutable cache for later frames. Hit and nearest-point tests work in local units, so they
 * need no screen map.
 */
#include "platform/engine/drawing/image.h"

#include <cmath>

#include <cstddef>

#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/drawing/hex_shapes.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"

namespace engine {

// The kind is Texture whatever happens, so a sprite that failed to load, or was loaded with no
// backend, keeps id 0 and draws nothing. Only a failure with a backend present is logged.
Sprite Sprite::Load(const std::string& relativePath) {
    Sprite s;
    s.kind = Kind::Texture;
    s.path = relativePath;
    if (RenderBackend* r = Engine::Current().render()) {
        s.texture = r->LoadTexture(Resources::PathOf(relativePath), &s.textureSize);
        if (!s.texture) Log::Error("Cannot load sprite " + Resources::PathOf(relativePath));
    }
    return s;
}

void Image::Build(const ScreenMap& map, float groupAlpha, DrawList& out) const {
    Color c = color * sprite.tint;
    c.a *= groupAlpha;
    // Skips geometry that would be practically invisible, which also spares a faded-out hexagon
    // its cache work.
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
            BuildHexagon(local, c, map, out);
            break;
        case Sprite::Kind::RoundedRect: {
            std::vector<Vec2> pts;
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

void Image::BuildHexagon(Rect local, Color c, const ScreenMap& map, DrawList& out) const {
    Engine& engine = Engine::Current();
    FrameRenderer& renderer = engine.renderer();
    const HexLook* look = renderer.looks().Find(sprite.hexLook);
    if (!look) {
        renderer.looks().ReportMissing(sprite.hexLook);
        return;
    }
    if (renderer.hexagonTextures() && engine.render()) {
        const Rect screen = map.ApplyRect(local);
        const HexTextureCache::Key key =
            HexTextureCache::KeyOf(sprite.hexLook, {screen.width, screen.height}, c);
        // The first request counts as steady, so a newly shown hexagon may get its texture at
        // once. Later ones must repeat the previous key. Widths are rounded to 1/16 pixel: 100.00
        // and 100.03 both give 1600 and count as unchanged.
        const bool steady = !askedForTexture_ || key == lastTextureKey_;
        askedForTexture_ = true;
        lastTextureKey_ = key;
        // An unsteady hexagon can still receive a texture that already exists; the flag only
        // governs making one.
        if (auto t = renderer.hexTextures().Get(key, *look, steady, *engine.render())) {
            // The texture's pixels on the screen's, centred where the hexagon's centre is.
            const Vec2 centre{screen.x + screen.width / 2, screen.y + screen.height / 2};
            // White, because the colour, alpha included, is already in the texture's pixels. The
            // quad is larger than the hexagon by the padding: a 100 pixel width at x = 10 has its
            // centre at 60, and a 104 pixel texture starts at 8.
            out.AddQuad({centre.x - t->size.x / 2, centre.y - t->size.y / 2, t->size.x, t->size.y},
                        Color::White(), t->id, t->uv);
            return;
        }
    }
    BuildCachedHexagon(*look, renderer.looks().revision(), local, c, map, out);
}

void Image::BuildCachedHexagon(const HexLook& look, uint64_t looksRevision, Rect local, Color c,
                               const ScreenMap& map, DrawList& out) const {
    HexCache& k = hexCache_;
    // Every part of a hexagon goes into the untextured batch, so its triangles are one run of it.
    TriangleBatch& b = out.Batch(0);
    const size_t firstVertex = b.vertices.size(), firstIndex = b.indices.size();
    const int base = int(firstVertex);
    const Vec2 origin = map.origin;
    // The origin is left out of this test on purpose, since the cached vertices are relative to
    // it; anything else that shapes the triangles must be compared here.
    if (k.valid && k.look == sprite.hexLook && k.looksRevision == looksRevision && k.local == local &&
        k.color == c && k.scale == map.scale) {
        // Copied whole, then moved while still in the cache.
        b.vertices.insert(b.vertices.end(), k.vertices.begin(), k.vertices.end());
        for (auto v = b.vertices.begin() + std::ptrdiff_t(firstVertex); v != b.vertices.end(); ++v)
            v->position = v->position + origin;
        b.indices.insert(b.indices.end(), k.indices.begin(), k.indices.end());
        // Cached indices count from 0 and the batch may already hold other shapes: with 200
        // vertices before it, index 3 becomes 203.
        for (auto i = b.indices.begin() + std::ptrdiff_t(firstIndex); i != b.indices.end(); ++i) *i += base;
        return;
    }
    // Built around the screen's origin, kept, then moved into place.
    BuildHexLook(look, local, c, ScreenMap{{0, 0}, map.scale}, out);
    TriangleBatch& built = out.Batch(0);  // the same batch: nothing else came in between
    // Must be copied before the loop below adds the origin, or the next reuse would add it a
    // second time.
    k.vertices.assign(built.vertices.begin() + std::ptrdiff_t(firstVertex), built.vertices.end());
    k.indices.resize(built.indices.size() - firstIndex);
    for (size_t i = 0; i < k.indices.size(); ++i) k.indices[i] = built.indices[firstIndex + i] - base;
    for (size_t i = firstVertex; i < built.vertices.size(); ++i)
        built.vertices[i].position = built.vertices[i].position + origin;
    k.valid = true;
    k.look = sprite.hexLook;
    k.looksRevision = looksRevision;
    k.local = local;
    k.color = c;
    k.scale = map.scale;
}

bool Image::HitsLocalPoint(Vec2 local) const {
    const Rect r = object()->localRect();
    const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    switch (sprite.kind) {
        case Sprite::Kind::Hexagon:
            return HexContains(c, r.width, r.height, local);
        case Sprite::Kind::Ellipse: {
            if (r.width <= 0 || r.height <= 0) return false;
            // Scales the offset by the half axes, so the ellipse becomes a unit circle; the check
            // above keeps a flat rectangle from dividing by zero.
            const float dx = (local.x - c.x) / (r.width / 2), dy = (local.y - c.y) / (r.height / 2);
            return dx * dx + dy * dy <= 1;
        }
        default:
            return r.Contains(local);
    }
}

Vec2 Image::NearestLocalPoint(Vec2 local) const {
    const Rect r = object()->localRect();
    const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    switch (sprite.kind) {
        case Sprite::Kind::Hexagon:
            return HexNearestPoint(c, r.width, r.height, local);
        case Sprite::Kind::Ellipse: {
            if (r.width <= 0 || r.height <= 0 || HitsLocalPoint(local)) return r.ClosestPoint(local);
            // Along the ray from the centre: exact on a circle, close enough on the round buttons'
            // slight ellipses.
            const float dx = (local.x - c.x) / (r.width / 2), dy = (local.y - c.y) / (r.height / 2);
            // Points inside have already returned, so k is above 1 and the division is sound. With
            // a half width of 50, a point 100 to the right gives k = 2 and lands 50 from the
            // centre.
            const float k = std::sqrt(dx * dx + dy * dy);
            return {c.x + (local.x - c.x) / k, c.y + (local.y - c.y) / k};
        }
        default:
            return r.ClosestPoint(local);
    }
}

Tween Image::Fade(float toAlpha, float duration) {
    // The tween holds a handle rather than a pointer, so a step that finds the image gone does
    // nothing.
    Handle<Image> self = handleAs<Image>();
    return Tweens::Value(token(), color.a, toAlpha, duration, [self](float a) {
        if (Image* img = self.get()) img->color.a = a;
    });
}

}  // namespace engine
