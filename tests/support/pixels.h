#pragma once
// Reading a drawn frame back in the render tests: the colour of one pixel, its brightness, and
// whether it is the colour the game asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/engine/objects/backend.h"
#include "platform/engine/values/math.h"

namespace hexfill::test {

// How far each channel of a drawn flat colour may lie from the colour asked for (0..1): what the
// renderer's 8-bit blending and rounding shift it by where layers are stacked with alpha (a dimming
// overlay over a panel, a cell's face over its glow), and a texture's filtering where a hexagon at
// rest is drawn as one textured quad. Anything beyond it is another colour.
inline constexpr float COLOUR_TOLERANCE = 8 / 255.f;

// The pixel at (x, y) counted from the top-left corner, as the image is stored.
inline engine::Color PixelAt(const engine::RgbaImage& image, int x, int yFromTop) {
    if (x < 0 || yFromTop < 0 || x >= image.width || yFromTop >= image.height) {
        ADD_FAILURE() << "pixel (" << x << ", " << yFromTop << ") lies outside the " << image.width << " x "
                      << image.height << " frame";
        return {0, 0, 0, 0};
    }
    const uint8_t* p = &image.pixels[(size_t(yFromTop) * size_t(image.width) + size_t(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// The pixel at a point of the engine's screen space, whose origin is the lower-left corner.
inline engine::Color PixelAt(const engine::RgbaImage& image, engine::Vec2 screen) {
    return PixelAt(image, int(screen.x), image.height - 1 - int(screen.y));
}

// Brightness as the eye sees it (Rec. 709 weights).
inline float Luma(engine::Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Whether red, green and blue each lie within `tolerance` of the wanted colour; alpha is not
// compared, a window's frame being opaque.
inline ::testing::AssertionResult ColourNear(engine::Color got, engine::Color want,
                                             float tolerance = COLOUR_TOLERANCE) {
    const float worst =
        std::fmax(std::fabs(got.r - want.r), std::fmax(std::fabs(got.g - want.g), std::fabs(got.b - want.b)));
    if (worst <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255 << "), want ("
           << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255 << ") within " << tolerance * 255
           << " of 255";
}

}  // namespace hexfill::test
