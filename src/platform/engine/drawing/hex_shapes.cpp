#include "platform/engine/drawing/hex_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>

namespace engine {

std::vector<Vec2> HexCorners(Vec2 c, float w, float h) {
    return {{c.x + w / 2, c.y}, {c.x + w / 4, c.y + h / 2}, {c.x - w / 4, c.y + h / 2},
            {c.x - w / 2, c.y}, {c.x - w / 4, c.y - h / 2}, {c.x + w / 4, c.y - h / 2}};
}

bool HexContains(Vec2 c, float w, float h, Vec2 p) {
    if (w <= 0 || h <= 0) return false;
    const float dx = std::abs(p.x - c.x), dy = std::abs(p.y - c.y);
    return dy <= h / 2 && dx <= w / 2 - dy * w / (2 * h);
}

Vec2 HexNearestPoint(Vec2 c, float w, float h, Vec2 p) {
    if (w <= 0 || h <= 0) return c;
    if (HexContains(c, w, h, p)) return p;
    // Outside a convex shape, the nearest point lies on one of its edges.
    const std::vector<Vec2> corners = HexCorners(c, w, h);
    Vec2 best = corners[0];
    float bestD = std::numeric_limits<float>::max();
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
        const Vec2 ab{b.x - a.x, b.y - a.y};
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.f, 1.f) : 0;
        const Vec2 q{a.x + ab.x * t, a.y + ab.y * t};
        const float d = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
        if (d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

std::vector<Vec2> RoundedRectPoints(Rect r, float radius) {
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) / 2);
    if (radius <= 0) return {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    constexpr int SEGMENTS = 8;
    std::vector<Vec2> pts;
    const Vec2 centers[4] = {{r.xMax() - radius, r.y + radius},
                             {r.xMax() - radius, r.yMax() - radius},
                             {r.x + radius, r.yMax() - radius},
                             {r.x + radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -std::numbers::pi_v<float> / 2 + float(corner) * std::numbers::pi_v<float> / 2;
        for (int i = 0; i <= SEGMENTS; ++i) {
            const float a = start + float(i) / SEGMENTS * std::numbers::pi_v<float> / 2;
            pts.push_back(
                {centers[corner].x + std::cos(a) * radius, centers[corner].y + std::sin(a) * radius});
        }
    }
    return pts;
}

namespace {

std::vector<Vec2> CirclePoints(int segments) {
    std::vector<Vec2> pts;
    for (int i = 0; i < segments; ++i) {
        const float a = float(i) / float(segments) * 2 * std::numbers::pi_v<float>;
        pts.push_back({std::cos(a), std::sin(a)});
    }
    return pts;
}

// The unit circle at the segment counts the shapes draw every frame, worked out once; others are
// worked out when asked.
const std::vector<Vec2>* CachedUnitCircle(int segments) {
    static const std::vector<Vec2> c16 = CirclePoints(16), c20 = CirclePoints(20), c48 = CirclePoints(48);
    switch (segments) {
        case 16:
            return &c16;
        case 20:
            return &c20;
        case 48:
            return &c48;
        default:
            return nullptr;
    }
}

}  // namespace

std::vector<Vec2> EllipsePoints(Rect r, int segments) {
    const std::vector<Vec2>* cached = CachedUnitCircle(segments);
    const std::vector<Vec2> computed = cached ? std::vector<Vec2>{} : CirclePoints(std::max(segments, 0));
    const std::vector<Vec2>& unit = cached ? *cached : computed;
    const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    std::vector<Vec2> pts;
    pts.reserve(unit.size());
    for (Vec2 u : unit) pts.push_back({c.x + u.x * r.width / 2, c.y + u.y * r.height / 2});
    return pts;
}

Color Lighten(Color c, float t) {
    return {Lerp(c.r, 1, t), Lerp(c.g, 1, t), Lerp(c.b, 1, t), c.a};
}
Color Darken(Color c, float t) {
    return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
}

namespace {

constexpr size_t MAX_OUTLINE = 64;
using Outline = std::array<Vec2, MAX_OUTLINE>;

// The unit circle at a segment count, worked out once per count (looks use a handful).
const std::vector<Vec2>& UnitCircle(int segments) {
    if (const std::vector<Vec2>* cached = CachedUnitCircle(segments)) return *cached;
    static std::map<int, std::vector<Vec2>> others;
    auto it = others.find(segments);
    if (it == others.end()) it = others.emplace(segments, CirclePoints(segments)).first;
    return it->second;
}

// A shape's outline for the rectangle, mapped to the screen, into `out`; its corner count.
// Shapes are built many times a frame: outlines live in fixed arrays, not on the heap.
size_t ShapeOutline(const HexShape& s, Rect r, const ScreenMap& map, Outline& out) {
    const float w = r.width, h = r.height;
    const Vec2 ctr{r.x + w / 2, r.y + h / 2};
    switch (s.kind) {
        case HexShape::Kind::Hexagon: {
            const Vec2 c{ctr.x + s.centre.x * w, ctr.y + s.centre.y * h};
            const float hw = w * s.scale, hh = h * s.scale;
            const Vec2 corners[6] = {{c.x + hw / 2, c.y},          {c.x + hw / 4, c.y + hh / 2},
                                     {c.x - hw / 4, c.y + hh / 2}, {c.x - hw / 2, c.y},
                                     {c.x - hw / 4, c.y - hh / 2}, {c.x + hw / 4, c.y - hh / 2}};
            for (size_t i = 0; i < 6; ++i) out[i] = map.Apply(corners[i]);
            return 6;
        }
        case HexShape::Kind::Polygon: {
            const size_t n = std::min(s.points.size(), MAX_OUTLINE);
            for (size_t i = 0; i < n; ++i) {
                const HexPoint& p = s.points[i];
                out[i] = map.Apply({ctr.x + p.x * w + p.xByHeight * h, ctr.y + p.y * h});
            }
            return n;
        }
        case HexShape::Kind::Ellipse: {
            const int segments = std::clamp(s.segments, 3, int(MAX_OUTLINE));
            const std::vector<Vec2>& unit = UnitCircle(segments);
            const Vec2 c{ctr.x + s.centre.x * w, ctr.y + s.centre.y * h};
            const float rx = s.radius.x * w, ry = s.radius.y * h;
            for (size_t i = 0; i < unit.size(); ++i)
                out[i] = map.Apply({c.x + unit[i].x * rx, c.y + unit[i].y * ry});
            return unit.size();
        }
    }
    return 0;
}

// Where a pixel centre stands against a convex outline: the largest signed distance to the lines
// of its edges (negative inside). Near an edge this is the distance to it; past a corner it grows
// like the mitred offsets of the soft edges the geometry draws.
class EdgeDistance {
  public:
    EdgeDistance(std::span<const Vec2> pts) {
        const size_t n = pts.size();
        float area = 0;
        for (size_t i = 0, j = n - 1; i < n; j = i++) area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
        const float sign = area >= 0 ? 1.f : -1.f;
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = pts[i], b = pts[i + 1 == n ? 0 : i + 1];
            const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
            if (len <= 1e-6f) continue;
            const Vec2 normal{dy / len * sign, -dx / len * sign};
            edges_[count_++] = {normal, normal.x * a.x + normal.y * a.y};
        }
    }
    float At(Vec2 p) const {
        float d = -1e30f;
        for (size_t i = 0; i < count_; ++i)
            d = std::max(d, edges_[i].normal.x * p.x + edges_[i].normal.y * p.y - edges_[i].offset);
        return d;
    }
    bool empty() const { return count_ < 3; }

  private:
    struct Edge {
        Vec2 normal;  // pointing out of the outline
        float offset;
    };
    std::array<Edge, MAX_OUTLINE> edges_{};
    size_t count_ = 0;
};

}  // namespace

void BuildHexLook(const HexLook& look, Rect r, Color c, const ScreenMap& map, DrawList& out) {
    Outline outer, inner;
    for (const HexLayer& layer : look.layers) {
        const Color colour = layer.colour.Of(c);
        const size_t n = ShapeOutline(layer.shape, r, map, outer);
        if (layer.hole) {
            const size_t m = ShapeOutline(*layer.hole, r, map, inner);
            out.AddRing(std::span<const Vec2>(outer.data(), n), std::span<const Vec2>(inner.data(), m),
                        colour);
        } else {
            out.AddConvex(std::span<const Vec2>(outer.data(), n), colour);
        }
    }
}

void RasteriseHexLook(const HexLook& look, Vec2 size, Color c, RgbaImage& out) {
    const int width = int(std::ceil(std::max(size.x, 0.f))) + 2 * HEX_TEXTURE_PADDING;
    const int height = int(std::ceil(std::max(size.y, 0.f))) + 2 * HEX_TEXTURE_PADDING;
    out.width = width;
    out.height = height;
    // Straight (not premultiplied) colour, composed layer over layer the way blending draws them
    // on the screen one after the other. Where nothing covers a pixel it keeps the colour of the
    // first layer, so that filtering at the soft rim blends towards the rim's own colour.
    std::vector<float> acc(size_t(width) * size_t(height) * 4, 0.f);
    if (!look.layers.empty()) {
        const Color first = look.layers.front().colour.Of(c);
        for (size_t i = 0; i < acc.size(); i += 4)
            acc[i] = first.r, acc[i + 1] = first.g, acc[i + 2] = first.b;
    }
    // The rectangle centred in the image, one image pixel a screen pixel, y down as on the screen.
    const ScreenMap map{{float(width) / 2, float(height) / 2}, {1, 1}};
    const Rect local{-size.x / 2, -size.y / 2, size.x, size.y};
    Outline outer, inner;
    for (const HexLayer& layer : look.layers) {
        const Color colour = layer.colour.Of(c);
        if (colour.a <= 0) continue;
        const size_t n = ShapeOutline(layer.shape, local, map, outer);
        const EdgeDistance outside(std::span<const Vec2>(outer.data(), n));
        if (outside.empty()) continue;
        std::optional<EdgeDistance> hole;
        if (layer.hole)
            hole.emplace(std::span<const Vec2>(inner.data(), ShapeOutline(*layer.hole, local, map, inner)));
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (size_t i = 0; i < n; ++i) {
            x0 = std::min(x0, outer[i].x), x1 = std::max(x1, outer[i].x);
            y0 = std::min(y0, outer[i].y), y1 = std::max(y1, outer[i].y);
        }
        const int px0 = std::max(0, int(std::floor(x0 - 1))), px1 = std::min(width, int(std::ceil(x1 + 1)));
        const int py0 = std::max(0, int(std::floor(y0 - 1))), py1 = std::min(height, int(std::ceil(y1 + 1)));
        for (int y = py0; y < py1; ++y)
            for (int x = px0; x < px1; ++x) {
                const Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
                // A soft edge a pixel wide straddling the outline, as the geometry's soft edges.
                float cover = std::clamp(0.5f - outside.At(p), 0.f, 1.f);
                if (hole && !hole->empty()) cover = std::min(cover, std::clamp(0.5f + hole->At(p), 0.f, 1.f));
                const float sa = colour.a * cover;
                if (sa <= 0) continue;
                float* d = &acc[(size_t(y) * size_t(width) + size_t(x)) * 4];
                const float da = d[3], keep = da * (1 - sa), a = sa + keep;
                d[0] = (colour.r * sa + d[0] * keep) / a;
                d[1] = (colour.g * sa + d[1] * keep) / a;
                d[2] = (colour.b * sa + d[2] * keep) / a;
                d[3] = a;
            }
    }
    out.pixels.resize(acc.size());
    for (size_t i = 0; i < acc.size(); ++i)
        out.pixels[i] = uint8_t(std::lround(std::clamp(acc[i], 0.f, 1.f) * 255.f));
}

}  // namespace engine
