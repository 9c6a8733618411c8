/*
 * Recovers transparency by drawing the same frame over black and then over white and comparing the
 * two pixel by pixel. The whole-screen calls go through capture, which sets the camera, has each
 * frame drawn, and reads it back with captureView before the next draw. Pixels pass through
 * GetPixel and SetPixel as floats from 0 to 1 and are stored as bytes.
 */
#include "maker/transparency_capture.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/screen_capture.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/log.h"

namespace hexfill {
namespace {

float Channel(uint8_t v) {
    return float(v) / 255.f;
}

// Clamps before rounding, so the cast never sees a value outside 0 to 255. 0.5 becomes 127.5 and
// rounds to 128.
uint8_t Byte(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return uint8_t(std::lround(v * 255.f));
}

}  // namespace

// Rows are stored top first while y counts from the bottom, hence the flip: in a picture 10 high,
// y = 0 reads stored row 9. Nothing checks the range here, so x and y must lie inside the picture.
engine::Color TransparencyCapture::GetPixel(const Picture& picture, int x, int y) {
    const size_t i = (size_t(picture.height - 1 - y) * size_t(picture.width) + size_t(x)) * 4;
    const uint8_t* p = picture.pixels.data() + i;
    return {Channel(p[0]), Channel(p[1]), Channel(p[2]), Channel(p[3])};
}

void TransparencyCapture::SetPixel(Picture& picture, int x, int y, engine::Color c) {
    const size_t i = (size_t(picture.height - 1 - y) * size_t(picture.width) + size_t(x)) * 4;
    uint8_t* p = picture.pixels.data() + i;
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(c.a);
}

// Over black a pixel shows its colour times alpha, so dividing by alpha restores the colour.
// Half-covered red is (0.5, 0, 0) over black and (1, 0.5, 0.5) over white: alpha is 1 + 0.5 - 1 =
// 0.5, and red is 0.5 / 0.5 = 1.
engine::Color TransparencyCapture::getColor(engine::Color black, engine::Color white) {
    // Rounding can push alpha a little past either end; it is a share of coverage, so clamp it.
    const float alpha = std::clamp(getAlpha(black.r, white.r), 0.f, 1.f);
    if (alpha <= 0) return engine::Color::Clear();
    return {std::min(black.r / alpha, 1.f), std::min(black.g / alpha, 1.f), std::min(black.b / alpha, 1.f),
            alpha};
}

std::optional<TransparencyCapture::Picture> TransparencyCapture::captureView(engine::Rect r) {
    Picture screen;
    if (!engine::ScreenCapture::ReadFrame(screen)) return std::nullopt;
    const int w = int(r.width), h = int(r.height);  // truncated to whole pixels
    const int x0 = int(r.x), y0 = int(r.y);
    if (w < 1 || h < 1) return std::nullopt;
    Picture out;
    out.width = w;
    out.height = h;
    out.pixels.assign(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            // A rectangle reaching past the screen keeps its full size; the pixels outside stay at
            // the zeros assigned above.
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) continue;
            SetPixel(out, x, y, GetPixel(screen, sx, sy));
        }
    return out;
}

std::optional<TransparencyCapture::Picture> TransparencyCapture::capture(engine::Rect pRect) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    const engine::ClearMode clearMode = camera->clearMode;
    const engine::Color background = camera->backgroundColor;
    camera->clearMode = engine::ClearMode::SolidColor;
    camera->backgroundColor = engine::Color::Black();
    std::optional<Picture> black, white;
    if (engine::ScreenCapture::DrawFrame()) black = captureView(pRect);
    camera->backgroundColor = engine::Color::White();
    if (black && engine::ScreenCapture::DrawFrame()) white = captureView(pRect);
    // Restored ahead of the checks, so a failed capture puts the camera back too.
    camera->backgroundColor = background;
    camera->clearMode = clearMode;
    if (!black || !white || black->width != white->width || black->height != white->height)
        return std::nullopt;
    for (int x = 0; x < white->width; ++x)
        for (int y = 0; y < white->height; ++y) {
            const engine::Color b = GetPixel(*black, x, y);
            // Off-screen pixels are zero in both pictures; getColor would work out alpha as 1 + 0
            // - 0 = 1 and turn them opaque black.
            if (b == engine::Color::Clear()) continue;
            SetPixel(*white, x, y, getColor(b, GetPixel(*white, x, y)));
        }
    return white;
}

std::optional<TransparencyCapture::Picture> TransparencyCapture::captureScreenshot() {
    return capture({0, 0, float(engine::Screen::width()), float(engine::Screen::height())});
}

bool TransparencyCapture::captureScreenshot(const std::string& pFileName, std::string* why) {
    const std::optional<Picture> picture = captureScreenshot();
    if (!picture) {
        if (why) *why = "the screen cannot be read back";
        return false;
    }
    return engine::ScreenCapture::WritePng(*picture, pFileName, why);
}

}  // namespace hexfill
