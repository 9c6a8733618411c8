/*
 * Plain value types for points, sizes, rectangles and colours, passed and returned by value.
 * Arithmetic works component by component and nothing is clamped, so colours can leave 0..1.
 * Equality is exact, with no tolerance, which callers can use to detect whether a stored value was
 * changed.
 */
#pragma once
// Small value types shared by the engine, the front ends and the game.
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: a 2D point is a 3D point at z 0
    constexpr Vec2 xy() const { return {x, y}; }
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    // No check for zero: with IEEE floats a zero s gives infinities or NaN.
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    // Component-wise product: how scales combine down the tree.
    friend constexpr Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    // Includes z, so the Distance of two points at different depths is more than their distance on
    // the plane.
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // The neutral scale; a default Vec3 is all zero and would collapse what it multiplies.
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

struct Vec2i {
    int x = 0, y = 0;
    friend constexpr bool operator==(Vec2i a, Vec2i b) = default;
};

// An axis-aligned rectangle: position of its lower left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr bool Contains(Vec2 p) const {
        // All four edges count as inside, so two rectangles that share an edge both contain the
        // points on it.
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    // The point of the rectangle (its inside included) nearest to p.
    constexpr Vec2 ClosestPoint(Vec2 p) const {
        // Clamps each axis on its own: for a rectangle at 0,0 sized 10 by 5, the point (12, 3)
        // gives (10, 3). A point inside comes back unchanged.
        return {p.x < x ? x : p.x > xMax() ? xMax() : p.x, p.y < y ? y : p.y > yMax() ? yMax() : p.y};
    }
    friend constexpr bool operator==(Rect a, Rect b) = default;
};

// Linear RGBA, each channel 0..1.
struct Color {
    // Opaque white by default, which leaves the other colour unchanged in a product.
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(Color x, Color y) = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend constexpr Color operator*(Color x, Color y) {
        // Alpha multiplies too: half-transparent times half-transparent gives 0.25.
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    static constexpr Color Rgb(uint32_t hex, float alpha = 1) {
        // Takes red from the high byte of 0xRRGGBB: 0xFF8000 gives r 1, g 128/255 (about 0.5) and
        // b 0. Bits above the lowest 24 are ignored; alpha comes only from the parameter.
        return {float((hex >> 16) & 0xff) / 255.f, float((hex >> 8) & 0xff) / 255.f,
                float(hex & 0xff) / 255.f, alpha};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline float Lerp(float a, float b, float t) {
    // Does not clamp t, so values outside 0..1 run past the ends. Lerp(2, 6, 0.25) is 3; at t 0 a
    // finite pair gives exactly a.
    return a + (b - a) * t;
}

}  // namespace engine
