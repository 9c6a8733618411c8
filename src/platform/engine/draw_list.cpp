/*
 * Turns convex shapes, rings and rectangles into indexed triangles, appended to a list of commands
 * in drawing order. Each shape asks Batch for the vertex and index arrays to extend, then numbers
 * its corners from the count already there. Soft edges come from CornerOffsets, which says how far
 * to move each corner so that a solid outline can be joined to a fully transparent one.
 */
#include "platform/engine/draw_list.h"

#include <cmath>

namespace engine {
namespace {

// A vector of almost no length becomes zero, so repeated points cause no division by zero.
Vec2 Normalized(Vec2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1e-6f ? Vec2{v.x / len, v.y / len} : Vec2{0, 0};
}

// Outward offsets of a convex outline's corners for a band of the given half width.
std::vector<Vec2> CornerOffsets(const std::vector<Vec2>& pts, float halfWidth) {
    const size_t n = pts.size();
    // Sums to twice the signed area, of which only the sign is used: the square (0,0), (1,0),
    // (1,1), (0,1) gives 2, and the reverse order -2.
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    const float sign = area >= 0 ? 1.f : -1.f;
    std::vector<Vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        const Vec2 e0 = Normalized(cur - prev), e1 = Normalized(next - cur);
        // Edge normals pointing out of the polygon for either winding.
        const Vec2 n0{e0.y * sign, -e0.x * sign}, n1{e1.y * sign, -e1.x * sign};
        Vec2 m = Normalized(n0 + n1);
        // Moving a corner along the bisector by halfWidth / cosHalf keeps both edges halfWidth
        // away. At corner (1,0) of that square the normals are (0,-1) and (1,0), cosHalf is about
        // 0.707, and a half width of 0.5 gives the offset (0.5,-0.5). The factor is held at 4 so
        // that sharp corners don't shoot far out.
        const float cosHalf = m.x * n1.x + m.y * n1.y;
        const float miter = cosHalf > 0.25f ? 1 / cosHalf : 4.f;
        out[i] = m * (halfWidth * miter);
    }
    return out;
}

}  // namespace

// Only the last command is considered, since joining an earlier batch would change the drawing
// order. The reference is good until another command is added, which may move the vector's
// storage.
TriangleBatch& DrawList::Batch(TextureId texture) {
    if (!commands_.empty())
        if (auto* b = std::get_if<TriangleBatch>(&commands_.back()); b && b->texture == texture) return *b;
    commands_.emplace_back(TriangleBatch{texture, {}, {}});
    return std::get<TriangleBatch>(commands_.back());
}

void DrawList::AddConvex(const std::vector<Vec2>& points, Color color, bool antiAlias) {
    const size_t n = points.size();
    // Returning before Batch keeps an invisible shape from opening a batch and splitting its
    // neighbours.
    if (n < 3 || color.a <= 0) return;
    TriangleBatch& b = Batch(0);
    const int base = int(b.vertices.size());
    if (!antiAlias) {
        for (Vec2 p : points) b.vertices.push_back({p, color, {}});
        // A fan from the first corner, n - 2 triangles; it covers the outline correctly because
        // the outline is convex.
        for (size_t i = 1; i + 1 < n; ++i) b.indices.insert(b.indices.end(), {base, base + int(i), base + int(i) + 1});
        return;
    }
    const std::vector<Vec2> off = CornerOffsets(points, 0.5f);
    const Color edge = color.WithAlpha(0);
    // Solid corners go half a pixel in and clear ones half a pixel out. Corner i's clear partner
    // is therefore n vertices later, which the index arithmetic below relies on.
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({points[i] - off[i], color, {}});
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({points[i] + off[i], edge, {}});
    for (size_t i = 1; i + 1 < n; ++i) b.indices.insert(b.indices.end(), {base, base + int(i), base + int(i) + 1});
    for (size_t i = 0; i < n; ++i) {
        const int a = base + int(i), c = base + int((i + 1) % n);
        const int ao = a + int(n), co = c + int(n);
        // Two triangles per edge fill the fading band. With base 0 and n = 4, the last edge wraps
        // round: a = 3, c = 0, co = 4, ao = 7.
        b.indices.insert(b.indices.end(), {a, c, co, a, co, ao});
    }
}

void DrawList::AddRing(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color color) {
    const size_t n = outer.size();
    // The outlines are joined corner to corner, so their counts must match.
    if (n < 3 || inner.size() != n || color.a <= 0) return;
    TriangleBatch& b = Batch(0);
    const int base = int(b.vertices.size());
    const std::vector<Vec2> oo = CornerOffsets(outer, 0.5f), io = CornerOffsets(inner, 0.5f);
    const Color edge = color.WithAlpha(0);
    // Four loops: soft outer edge, solid outer, solid inner, soft inner edge.
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({outer[i] + oo[i], edge, {}});
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({outer[i] - oo[i], color, {}});
    // Outward from the inner outline is into the ring's body, so here the plus side is solid and
    // the minus side clear.
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({inner[i] + io[i], color, {}});
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({inner[i] - io[i], edge, {}});
    // Each pass joins a loop to the one n vertices later, so four loops make three bands: 24
    // triangles for n = 4.
    for (int loop = 0; loop < 3; ++loop) {
        for (size_t i = 0; i < n; ++i) {
            const int a = base + loop * int(n) + int(i), c = base + loop * int(n) + int((i + 1) % n);
            b.indices.insert(b.indices.end(), {a, c, c + int(n), a, c + int(n), a + int(n)});
        }
    }
}

void DrawList::AddQuad(Rect r, Color color, TextureId texture) {
    if (color.a <= 0) return;
    TriangleBatch& b = Batch(texture);
    const int base = int(b.vertices.size());
    b.vertices.push_back({{r.x, r.y}, color, {0, 0}});
    b.vertices.push_back({{r.x + r.width, r.y}, color, {1, 0}});
    b.vertices.push_back({{r.x + r.width, r.y + r.height}, color, {1, 1}});
    b.vertices.push_back({{r.x, r.y + r.height}, color, {0, 1}});
    // The two triangles share the diagonal from corner 0 to corner 2.
    b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

size_t DrawList::triangleCount() const {
    size_t n = 0;
    for (const auto& c : commands_)
        if (const auto* b = std::get_if<TriangleBatch>(&c)) n += b->indices.size() / 3;
    return n;
}

}  // namespace engine
