/*
 * Computes the outlines of hexagons, rounded rectangles and ellipses, and paints hexagon styles as
 * stacks of convex fills and rings. The public point functions return vectors in local units,
 * while BuildHexagon uses fixed arrays whose points go through the ScreenMap before they reach the
 * DrawList. Within a style the order of the calls matters, since later layers are laid over
 * earlier ones. In BuildHexagon local y grows upwards.
 */
#include "platform/engine/hex_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

std::vector<Vec2> HexCorners(Vec2 c, float w, float h) {
    return {{c.x + w / 2, c.y}, {c.x + w / 4, c.y + h / 2}, {c.x - w / 4, c.y + h / 2},
            {c.x - w / 2, c.y}, {c.x - w / 4, c.y - h / 2}, {c.x + w / 4, c.y - h / 2}};
}

bool HexContains(Vec2 c, float w, float h, Vec2 p) {
    // An empty hexagon contains nothing, and the check also keeps h out of the division below when
    // it is zero.
    if (w <= 0 || h <= 0) return false;
    // The hexagon is symmetric about both axes, so one quadrant is enough. There the slanted edge
    // runs from (w/2, 0) to (w/4, h/2). With w = 4 and h = 2, the half width allowed is 2 at dy =
    // 0 and 2 - 1 * 4 / 4 = 1 at dy = 1. Points on the edge count as inside.
    const float dx = std::abs(p.x - c.x), dy = std::abs(p.y - c.y);
    return dy <= h / 2 && dx <= w / 2 - dy * w / (2 * h);
}

std::vector<Vec2> RoundedRectPoints(Rect r, float radius) {
    // Two radii must fit along the shorter side: a 10 by 4 rectangle asked for radius 5 gets 2,
    // and its short sides become half circles.
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) / 2);
    if (radius <= 0) return {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    constexpr int SEGMENTS = 8;
    std::vector<Vec2> pts;
    // The order must match the angles below: corner 0 sweeps from -90 to 0 degrees around the
    // (xMax, y) corner, and each next one starts a quarter turn further on. The straight sides
    // come from joining the end of one arc to the start of the next.
    const Vec2 centers[4] = {{r.xMax() - radius, r.y + radius},
                             {r.xMax() - radius, r.yMax() - radius},
                             {r.x + radius, r.yMax() - radius},
                             {r.x + radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -std::numbers::pi_v<float> / 2 + float(corner) * std::numbers::pi_v<float> / 2;
        // Both ends of the arc are included, so a corner has 9 points and the outline 36. Where
        // the radius is half a side, two neighbouring arcs meet in the same point, which then
        // appears twice.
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
        // The points start at (1, 0), and the last one stops a step short of it, so the first
        // point is not repeated.
        const float a = float(i) / float(segments) * 2 * std::numbers::pi_v<float>;
        pts.push_back({std::cos(a), std::sin(a)});
    }
    return pts;
}

// The unit circle at the segment counts the shapes draw every frame, worked out once; others are
// worked out when asked.
const std::vector<Vec2>* CachedUnitCircle(int segments) {
    // Being static, these vectors keep their addresses for the run, so callers may hold the
    // returned pointers.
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
    // A negative count becomes 0 and gives an empty outline. With a cached circle this vector
    // stays empty and unit refers to the cache without copying it.
    const std::vector<Vec2> computed = cached ? std::vector<Vec2>{} : CirclePoints(std::max(segments, 0));
    const std::vector<Vec2>& unit = cached ? *cached : computed;
    const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    std::vector<Vec2> pts;
    pts.reserve(unit.size());
    // The unit circle is stretched by half of each side: in a 10 by 4 rectangle at the origin, (1,
    // 0) lands on (10, 2).
    for (Vec2 u : unit) pts.push_back({c.x + u.x * r.width / 2, c.y + u.y * r.height / 2});
    return pts;
}

Color Lighten(Color c, float t) {
    // Moves each channel towards white by the share t, and leaves alpha alone.
    return {Lerp(c.r, 1, t), Lerp(c.g, 1, t), Lerp(c.b, 1, t), c.a};
}
Color Darken(Color c, float t) {
    // Scales towards black: 0.5 darkened by 0.35 becomes 0.325.
    return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
}

namespace {

// Shapes are drawn many times a frame: their outlines live in fixed arrays, not on the heap.
template <size_t N>
std::array<Vec2, N> Mapped(const std::array<Vec2, N>& local, const ScreenMap& map) {
    std::array<Vec2, N> out;
    for (size_t i = 0; i < N; ++i) out[i] = map.Apply(local[i]);
    return out;
}

std::array<Vec2, 6> MappedHex(Vec2 c, float w, float h, const ScreenMap& map) {
    // The same corners in the same order as HexCorners; a change to the shape has to be made in
    // both.
    return Mapped<6>({{{c.x + w / 2, c.y},
                       {c.x + w / 4, c.y + h / 2},
                       {c.x - w / 4, c.y + h / 2},
                       {c.x - w / 2, c.y},
                       {c.x - w / 4, c.y - h / 2},
                       {c.x + w / 4, c.y - h / 2}}},
                     map);
}

constexpr int MAX_ELLIPSE_SEGMENTS = 20;

// An ellipse of the cached segment counts, mapped to the screen.
std::span<const Vec2> MappedEllipse(Rect r, int segments, const ScreenMap& map,
                                    std::array<Vec2, MAX_ELLIPSE_SEGMENTS>& buffer) {
    // segments must be 16 or 20: a count that is not cached gives a null pointer here, and 48
    // points would not fit the buffer.
    const std::vector<Vec2>& unit = *CachedUnitCircle(segments);
    const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    for (size_t i = 0; i < unit.size(); ++i)
        buffer[i] = map.Apply({c.x + unit[i].x * r.width / 2, c.y + unit[i].y * r.height / 2});
    // The span looks into the caller's buffer, so its points last only until that buffer is filled
    // again.
    return {buffer.data(), unit.size()};
}

}  // namespace

void BuildHexagon(HexStyle style, Rect r, Color c, const ScreenMap& map, DrawList& out) {
    const Vec2 ctr{r.x + r.width / 2, r.y + r.height / 2};
    const float w = r.width, h = r.height;
    auto hex = [&](float scale, Vec2 offset = {0, 0}) {
        // Scaling is about the centre, while the offset is in unscaled local units: 0.95 of a
        // width of 100 leaves 2.5 free on either side.
        return MappedHex(ctr + offset, w * scale, h * scale, map);
    };
    std::array<Vec2, MAX_ELLIPSE_SEGMENTS> ellipse;
    switch (style) {
        case HexStyle::Cell:
            out.AddConvex(hex(0.95f), c);
            // The smaller face leaves the base showing as a rim. The upward shift makes that rim
            // heavier below: at height 100 it is 5.5 at the top and 9.5 at the bottom.
            out.AddConvex(hex(0.80f, {0, h * 0.02f}), Lighten(c, 0.05f));
            break;
        case HexStyle::Underlay:
            // The one style that fills the whole rectangle, with no margin.
            out.AddConvex(hex(1.0f), c);
            break;
        case HexStyle::Stone: {
            out.AddConvex(hex(0.95f), Darken(c, 0.35f));
            out.AddConvex(hex(0.80f), c);
            // A top light and a few dents give it the grain of a rock.
            const float fw = w * 0.62f, fh = h * 0.28f;
            // A trapezoid that narrows upwards. At 100 by 100 it is 62 wide at y = 10 and 31.2
            // wide at y = 38, which keeps it inside the 0.80 face, whose top is at 40.
            out.AddConvex(Mapped<4>({{{ctr.x - fw / 2, ctr.y + h * 0.1f},
                                      {ctr.x + fw / 2, ctr.y + h * 0.1f},
                                      {ctr.x + fw / 2 - fh * 0.55f, ctr.y + h * 0.1f + fh},
                                      {ctr.x - fw / 2 + fh * 0.55f, ctr.y + h * 0.1f + fh}}},
                                    map),
                          Lighten(c, 0.12f).WithAlpha(c.a * 0.7f));
            // Offsets are fractions of the size from the centre. The highest dent ends at 0.07 h,
            // below the light that starts at 0.1 h.
            for (Vec2 d : {Vec2{-0.16f, -0.14f}, Vec2{0.14f, -0.2f}, Vec2{0.02f, 0.02f}})
                out.AddConvex(MappedEllipse({ctr.x + d.x * w - w * 0.05f, ctr.y + d.y * h - h * 0.05f,
                                             w * 0.1f, h * 0.1f},
                                            16, map, ellipse),
                              Darken(c, 0.25f));
            break;
        }
        case HexStyle::Piece: {
            out.AddConvex(hex(0.97f), Darken(c, 0.30f));
            out.AddConvex(hex(0.86f, {0, h * 0.015f}), c);
            // Light falls from above: the upper half of the face is a little brighter.
            const float fw = w * 0.80f, fh = h * 0.80f;
            const Vec2 fc = ctr + Vec2{0, h * 0.03f};
            // The upper four corners of a 0.80 hexagon. At height 100 its top is at 43, just
            // inside the face, which ends at 44.5.
            out.AddConvex(Mapped<4>({{{fc.x - fw / 2, fc.y},
                                      {fc.x + fw / 2, fc.y},
                                      {fc.x + fw / 4, fc.y + fh / 2},
                                      {fc.x - fw / 4, fc.y + fh / 2}}},
                                    map),
                          Lighten(c, 0.16f));
            // The glint is white whatever the piece's colour, but its alpha follows c.a, so it
            // fades along with the piece.
            out.AddConvex(
                MappedEllipse({ctr.x - w * 0.22f, ctr.y + h * 0.14f, w * 0.16f, h * 0.12f}, 20, map, ellipse),
                Color{1, 1, 1, 0.28f * c.a});
            break;
        }
        case HexStyle::Shadow:
            out.AddConvex(hex(0.98f), c.WithAlpha(c.a * 0.28f));
            break;
        case HexStyle::TrayOutline:
            out.AddConvex(hex(0.92f), c.WithAlpha(c.a * 0.18f));
            // The ring reaches inside the fill's edge at 0.92, so the two translucent layers
            // overlap between 0.84 and 0.92.
            out.AddRing(hex(0.96f), hex(0.84f), c.WithAlpha(c.a * 0.55f));
            break;
        case HexStyle::Hint:
            out.AddConvex(hex(0.92f), c.WithAlpha(c.a * 0.55f));
            // Lighten keeps c.a, so the ring is more opaque than the fill, which has 0.55 of it.
            out.AddRing(hex(0.97f), hex(0.85f), Lighten(c, 0.45f));
            break;
        case HexStyle::Highlight:
            out.AddConvex(hex(0.90f), c.WithAlpha(c.a * 0.5f));
            out.AddRing(hex(0.98f), hex(0.84f), c);
            break;
    }
}

}  // namespace engine
