#pragma once
// Pictures of the screen with a transparent background. The frame is drawn twice, once over black
// and once over white; a pixel that looks the same over both is opaque, one that follows the
// background is transparent, and what lies between gives its alpha and its true colour.
#include <optional>
#include <string>

#include "platform/engine/objects/backend.h"
#include "platform/engine/values/math.h"

namespace hexfill {

class TransparencyCapture {
  public:
    // A picture, 8 bits a channel; pixel (x, y) counts y from the bottom row.
    using Picture = engine::RgbaImage;

    // Writes the whole screen with transparency to a PNG file (replacing one that is there). False,
    // with nothing written, when the screen cannot be read or the file cannot be made.
    static bool captureScreenshot(const std::string& pFileName, std::string* why = nullptr);
    // The whole screen with transparency.
    static std::optional<Picture> captureScreenshot();
    // A rectangle of the screen (pixels, origin lower left) with transparency. The main camera's
    // clear mode and background are as they were afterwards.
    static std::optional<Picture> capture(engine::Rect pRect);
    // A rectangle of the frame drawn last, as it was drawn.
    static std::optional<Picture> captureView(engine::Rect pRect);

    // The colour of a pixel seen over black and over white. Alpha is found from the red channel; a
    // pixel with no alpha left (bare background) is (0, 0, 0, 0), since its colour is unknowable.
    static engine::Color getColor(engine::Color pColorWhenBlack, engine::Color pColorWhenWhite);
    static float getAlpha(float pColorWhenZero, float pColorWhenOne) {
        return 1 + pColorWhenZero - pColorWhenOne;
    }

    static engine::Color GetPixel(const Picture& picture, int x, int y);
    static void SetPixel(Picture& picture, int x, int y, engine::Color color);
};

}  // namespace hexfill
