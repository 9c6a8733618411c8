#pragma once
// The small drawing, sound and device API that a front end implements. The engine decides what a
// frame looks like (triangles in screen pixels, text boxes); a front end only puts them on a screen.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/device/url_opener.h"
#include "platform/engine/values/math.h"

namespace engine {

using TextureId = uint32_t;  // 0: none
using ClipId = uint32_t;     // 0: none
using VoiceId = uint32_t;    // 0: none

// One vertex in screen pixels (origin top left, y down), with its colour and texture coordinate.
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The two halves of an alignment, as both text renderers lay a line out.
enum class TextHorizontal { Left, Center, Right };
enum class TextVertical { Upper, Middle, Lower };

inline TextHorizontal HorizontalOf(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft:
        case TextAlign::MiddleLeft:
        case TextAlign::LowerLeft:
            return TextHorizontal::Left;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight:
            return TextHorizontal::Right;
        default:
            return TextHorizontal::Center;
    }
}

inline TextVertical VerticalOf(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft:
        case TextAlign::UpperCenter:
        case TextAlign::UpperRight:
            return TextVertical::Upper;
        case TextAlign::LowerLeft:
        case TextAlign::LowerCenter:
        case TextAlign::LowerRight:
            return TextVertical::Lower;
        default:
            return TextVertical::Middle;
    }
}

struct TextDraw {
    std::string text;
    std::string font;     // family name, for example "DejaVuSans" or "DejaVuSans-Bold"
    float pixelSize = 0;  // font size in screen pixels
    Color color;
    Rect box;  // screen pixels, origin top left
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = false;
};

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel (r, g, b, a)
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual Vec2i OutputSize() const = 0;  // drawable size in pixels
    // Starts a frame; clears it with the colour when one is given, else keeps what was drawn.
    virtual void BeginFrame(std::optional<Color> clear) = 0;
    virtual void DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                               TextureId texture) = 0;
    virtual void DrawText(const TextDraw& text) = 0;
    // Limits what follows to a rectangle (screen pixels, origin top left); none lifts the limit.
    virtual void SetClip(std::optional<Rect> clip) = 0;
    // Finishes the frame; presents it when asked (a frame drawn only for capture is not shown).
    virtual void EndFrame(bool present) = 0;
    virtual TextureId LoadTexture(const std::string& path, Vec2i* size) = 0;  // 0 when it cannot be read
    // A texture holding the image (straight alpha), drawn filtered; 0 when it cannot be made.
    virtual TextureId CreateTexture(const RgbaImage& image) = 0;
    // A texture of the size for UpdateTexture to fill, drawn like CreateTexture's; what has not been
    // written holds nothing to rely on. A front end that can make one without handing over a picture
    // of the whole size saves that picture and its copy.
    virtual TextureId CreateBlankTexture(Vec2i size) {
        if (size.x < 1 || size.y < 1) return 0;
        RgbaImage blank;
        blank.width = size.x;
        blank.height = size.y;
        blank.pixels.assign(size_t(size.x) * size_t(size.y) * 4, 0);
        return CreateTexture(blank);
    }
    // A texture made like CreateTexture from a picture encoded in memory (PNG, JPEG, ... whatever the
    // front end reads), no larger than maxSize pixels either way; 0, with the reason in *why, when it
    // cannot be read or is larger. A renderer that reads no pictures makes none.
    virtual TextureId CreateTextureFromEncoded(std::span<const uint8_t> /*bytes*/, Vec2i /*maxSize*/,
                                               Vec2i* size, std::string* why) {
        if (size) *size = {};
        if (why) *why = "this renderer reads no pictures";
        return 0;
    }
    // Writes the image into a texture made by CreateTexture, its top left at `at` (pixels); false
    // when it does not fit or cannot be written.
    virtual bool UpdateTexture(TextureId texture, Vec2i at, const RgbaImage& image) = 0;
    // Frees a texture made by CreateTexture; drawing with its id afterwards draws nothing.
    virtual void DestroyTexture(TextureId texture) = 0;
    // Reads back what the current frame holds, before it is presented.
    virtual bool ReadPixels(RgbaImage& out) = 0;
    // Writes the image to a PNG file; false, with the reason in *why, when it cannot (or when the
    // front end has no encoder).
    virtual bool WritePng(const RgbaImage& /*image*/, const std::string& /*path*/, std::string* why) {
        if (why) *why = "this front end writes no pictures";
        return false;
    }
};

// How a clip is held. Decoded: whole in memory, for short sounds that must start at once and may
// overlap. Streamed: read from its file while it plays, for long music; one streamed clip sounds at a
// time, and starting another ends the voice of the one before.
enum class ClipLoading { Decoded, Streamed };

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // 0 when it cannot be read.
    virtual ClipId LoadClip(const std::string& path, ClipLoading loading = ClipLoading::Decoded) = 0;
    // Whether LoadClip brings this clip from elsewhere when no file holds it (the browser fetches
    // its music after the first frame instead of packing it with the page's files).
    virtual bool FetchesClip(const std::string& /*path*/, ClipLoading /*loading*/) const { return false; }
    virtual float ClipLength(ClipId clip) const = 0;  // seconds
    virtual VoiceId Play(ClipId clip, float gain, bool loop) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
};

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer, WebGLPlayer };

// What the game may ask of the device, leaving for an address outside the game included. Tests
// replace it to pose as another device.
class DeviceServices : public UrlOpener {
  public:
    virtual ~DeviceServices() = default;
    virtual Vec2i ScreenSize() const = 0;  // pixels
    virtual Rect SafeArea() const = 0;     // pixels, origin lower left
    // Dots per inch of the pixels ScreenSize counts, as a phone reports its density: 160 is one
    // pixel a density-independent pixel (dp), the unit touch targets are sized in.
    static constexpr float BASELINE_DPI = 160;
    virtual float Dpi() const { return BASELINE_DPI; }
    virtual RuntimePlatform Platform() const = 0;
    virtual bool InternetReachable() const = 0;
    virtual std::vector<std::string> PreferredLanguages() const = 0;  // "en", "de", ... most preferred first
    virtual std::string DataDirectory() const = 0;                    // where saved files live, ending in '/'
};

}  // namespace engine
