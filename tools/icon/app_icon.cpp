#include "icon/app_icon.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/drawing/hex_shapes.h"
#include "scenes/hex_looks.h"
#include "scenes/scene_kit.h"

namespace hexfill::icon {
namespace {

namespace looks = scenes::looks;
namespace palette = scenes::palette;

// The two pieces' colours, from the game's tray.
constexpr engine::Color WARM = palette::ACCENT;
constexpr engine::Color COOL = engine::Color::Rgb(0x3ec9b6);

// Lays a look rasterised at `size` pixels over the picture, centred on `centre` (pixels, y down).
void Stamp(engine::RgbaImage& into, engine::HexLookId id, engine::Vec2 centre, engine::Vec2 size,
           engine::Color c) {
    engine::RgbaImage layer;
    engine::RasteriseHexLook(looks::Look(id), size, c, layer);
    const int left = int(std::lround(centre.x - float(layer.width) / 2));
    const int top = int(std::lround(centre.y - float(layer.height) / 2));
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x) {
            const int tx = left + x, ty = top + y;
            if (tx < 0 || ty < 0 || tx >= into.width || ty >= into.height) continue;
            const uint8_t* src = &layer.pixels[(size_t(y) * size_t(layer.width) + size_t(x)) * 4];
            uint8_t* dst = &into.pixels[(size_t(ty) * size_t(into.width) + size_t(tx)) * 4];
            const float a = float(src[3]) / 255.f;
            // The picture under it is opaque: straight alpha over it stays opaque.
            for (int k = 0; k < 3; ++k)
                dst[k] = uint8_t(std::lround(float(src[k]) * a + float(dst[k]) * (1 - a)));
        }
}

uint8_t Byte(float channel) {
    return uint8_t(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

}  // namespace

engine::RgbaImage DrawAppIcon(int size) {
    engine::RgbaImage out;
    out.width = out.height = size;
    out.pixels.resize(size_t(size) * size_t(size) * 4);
    const engine::Color c = palette::BACKGROUND;
    const uint8_t ground[4] = {Byte(c.r), Byte(c.g), Byte(c.b), 255};
    for (size_t i = 0; i < out.pixels.size(); i += 4)
        std::copy(ground, ground + 4, out.pixels.begin() + long(i));
    // Flat-topped hexagons, as on the board: a centre cell and its six neighbours.
    const float s = float(size);
    const float w = 0.26f * s, h = w * std::sqrt(3.f) / 2;
    const engine::Vec2 middle{s / 2, s / 2};
    const engine::Vec2 cells[7] = {{0, 0},
                                   {0, -h},
                                   {0.75f * w, -h / 2},
                                   {0.75f * w, h / 2},
                                   {0, h},
                                   {-0.75f * w, h / 2},
                                   {-0.75f * w, -h / 2}};
    // Which piece covers each cell: the three at the top are one piece, the centre, bottom and lower
    // left another, and the lower right cell is still free.
    const engine::Color* covered[7] = {&COOL, &WARM, &WARM, nullptr, &COOL, &COOL, &WARM};
    for (const engine::Vec2 cell : cells) {
        const engine::Vec2 at{middle.x + cell.x, middle.y + cell.y};
        Stamp(out, looks::UNDERLAY, at, {w * 1.04f, h * 1.04f}, palette::UNDERLAY);
        Stamp(out, looks::CELL, at, {w * 0.96f, h * 0.96f}, palette::CELL);
    }
    for (int i = 0; i < 7; ++i)
        if (covered[i])
            Stamp(out, looks::PIECE, {middle.x + cells[i].x, middle.y + cells[i].y}, {w * 0.96f, h * 0.96f},
                  *covered[i]);
    return out;
}

}  // namespace hexfill::icon
