#include "platform/engine/drawing/draw_list.h"

#include <cmath>

namespace engine {
namespace {

Vec2 Normalized(Vec2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len <= 1e-6f) return {0, 0};
    const float inv = 1 / len;
    return {v.x * inv, v.y * inv};
}

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// Outward offsets of a convex outline's corners for a band of the given half width, into `out`;
// `normals` is scratch. Every shape of every frame comes through here, so it works each edge out
// once and keeps square roots to the edges.
void CornerOffsets(std::span<const Vec2> pts, float halfWidth, std::vector<Vec2>& normals,
                   std::vector<Vec2>& out) {
    const size_t n = pts.size();
    float area = 0;
    for (size_t i = 0, j = n - 1; i < n; j = i++) area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
    const float sign = area >= 0 ? 1.f : -1.f;
    // normals[i]: the edge from corner i to the next, pointing out of the polygon for either winding.
    normals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 e = Normalized(pts[i + 1 == n ? 0 : i + 1] - pts[i]);
        normals[i] = {e.y * sign, -e.x * sign};
    }
    out.resize(n);
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        // Along the bisector of the two edge normals, as far as keeps both edges halfWidth away:
        // s * halfWidth / (s . n1), with the miter held at four times the width at sharp corners.
        const Vec2 n1 = normals[i], s = normals[j] + n1;
        const float along = Dot(s, n1), len2 = Dot(s, s);
        if (along > 0 && along * along > 0.0625f * len2)
            out[i] = s * (halfWidth / along);
        else
            out[i] = Normalized(s) * (halfWidth * 4);
    }
}

// Whether every edge of the outline points the same way as the remembered edges (within a
// millionth of a radian): then its corner offsets are the same too, whatever its size.
bool SameDirections(std::span<const Vec2> pts, const std::vector<Vec2>& edges) {
    const size_t n = pts.size();
    if (edges.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 d = pts[i + 1 == n ? 0 : i + 1] - pts[i], m = edges[i];
        const float cross = d.x * m.y - d.y * m.x, dot = Dot(d, m);
        if (dot <= 0 || cross * cross > 1e-12f * dot * dot) return false;
    }
    return true;
}

}  // namespace

void DrawList::Offsets(std::span<const Vec2> pts, std::vector<Vec2>& out) {
    // A frame draws the same outlines over and over (each cell of a board, each layer of one
    // hexagon), and the offsets depend only on the directions of the edges: the last few are kept.
    for (const OffsetMemo& m : memo_)
        if (SameDirections(pts, m.edges)) {
            out.assign(m.offsets.begin(), m.offsets.end());
            return;
        }
    CornerOffsets(pts, 0.5f, normals_, out);
    OffsetMemo& slot = memo_[nextMemo_];
    nextMemo_ = (nextMemo_ + 1) % memo_.size();
    const size_t n = pts.size();
    slot.edges.resize(n);
    for (size_t i = 0; i < n; ++i) slot.edges[i] = pts[i + 1 == n ? 0 : i + 1] - pts[i];
    slot.offsets.assign(out.begin(), out.end());
}

void DrawList::Clear() {
    for (auto it = commands_.rbegin(); it != commands_.rend(); ++it)
        if (auto* b = std::get_if<TriangleBatch>(&*it)) {
            b->vertices.clear();
            b->indices.clear();
            spare_.push_back(std::move(*b));
        }
    commands_.clear();
    clip_.reset();
}

TriangleBatch& DrawList::Batch(TextureId texture) {
    if (!commands_.empty())
        if (auto* b = std::get_if<TriangleBatch>(&commands_.back()); b && b->texture == texture) return *b;
    TriangleBatch fresh;
    if (!spare_.empty()) {
        fresh = std::move(spare_.back());
        spare_.pop_back();
    }
    fresh.texture = texture;
    commands_.emplace_back(std::move(fresh));
    return std::get<TriangleBatch>(commands_.back());
}

void DrawList::AddConvex(std::span<const Vec2> points, Color color, bool antiAlias) {
    const size_t n = points.size();
    if (n < 3 || color.a <= 0) return;
    TriangleBatch& b = Batch(0);
    const int base = int(b.vertices.size());
    const size_t firstIndex = b.indices.size();
    if (!antiAlias) {
        for (size_t i = 0; i < n; ++i) b.vertices.push_back({points[i], color, {}});
        b.indices.resize(firstIndex + 3 * (n - 2));
        int* idx = b.indices.data() + firstIndex;
        for (int i = 1; i + 1 < int(n); ++i, idx += 3)
            idx[0] = base, idx[1] = base + i, idx[2] = base + i + 1;
        return;
    }
    Offsets(points, offsets_);
    const Color edge = color.WithAlpha(0);
    // Solid corners pulled half a pixel in, clear ones half a pixel out: a soft edge a pixel wide.
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({points[i] - offsets_[i], color, {}});
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({points[i] + offsets_[i], edge, {}});
    const int in = int(n);
    b.indices.resize(firstIndex + 3 * (n - 2) + 6 * n);
    int* idx = b.indices.data() + firstIndex;
    for (int i = 1; i + 1 < in; ++i, idx += 3) idx[0] = base, idx[1] = base + i, idx[2] = base + i + 1;
    for (int i = 0; i < in; ++i, idx += 6) {
        const int a = base + i, c = base + (i + 1 == in ? 0 : i + 1);
        idx[0] = a, idx[1] = c, idx[2] = c + in, idx[3] = a, idx[4] = c + in, idx[5] = a + in;
    }
}

void DrawList::AddRing(std::span<const Vec2> outer, std::span<const Vec2> inner, Color color) {
    const size_t n = outer.size();
    if (n < 3 || inner.size() != n || color.a <= 0) return;
    TriangleBatch& b = Batch(0);
    const int base = int(b.vertices.size());
    Offsets(outer, offsets_);
    Offsets(inner, innerOffsets_);
    const Color edge = color.WithAlpha(0);
    // Four loops: soft outer edge, solid outer, solid inner, soft inner edge.
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({outer[i] + offsets_[i], edge, {}});
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({outer[i] - offsets_[i], color, {}});
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({inner[i] + innerOffsets_[i], color, {}});
    for (size_t i = 0; i < n; ++i) b.vertices.push_back({inner[i] - innerOffsets_[i], edge, {}});
    const int in = int(n);
    const size_t firstIndex = b.indices.size();
    b.indices.resize(firstIndex + 18 * n);
    int* idx = b.indices.data() + firstIndex;
    for (int loop = 0; loop < 3; ++loop) {
        for (int i = 0; i < in; ++i, idx += 6) {
            const int a = base + loop * in + i, c = base + loop * in + (i + 1 == in ? 0 : i + 1);
            idx[0] = a, idx[1] = c, idx[2] = c + in, idx[3] = a, idx[4] = c + in, idx[5] = a + in;
        }
    }
}

void DrawList::AddQuad(Rect r, Color color, TextureId texture, Rect uv) {
    if (color.a <= 0) return;
    TriangleBatch& b = Batch(texture);
    const int base = int(b.vertices.size());
    b.vertices.push_back({{r.x, r.y}, color, {uv.x, uv.y}});
    b.vertices.push_back({{r.x + r.width, r.y}, color, {uv.xMax(), uv.y}});
    b.vertices.push_back({{r.x + r.width, r.y + r.height}, color, {uv.xMax(), uv.yMax()}});
    b.vertices.push_back({{r.x, r.y + r.height}, color, {uv.x, uv.yMax()}});
    b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawList::SetClip(std::optional<Rect> clip) {
    if (clip == clip_) return;
    clip_ = clip;
    commands_.emplace_back(ClipChange{clip});
}

size_t DrawList::triangleCount() const {
    size_t n = 0;
    for (const auto& c : commands_)
        if (const auto* b = std::get_if<TriangleBatch>(&c)) n += b->indices.size() / 3;
    return n;
}

}  // namespace engine
