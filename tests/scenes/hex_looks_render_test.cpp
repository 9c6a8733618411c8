// Every look of the game drawn by the SDL front end both ways: as its triangles, and as the one
// textured quad the engine draws a hexagon at rest with. The two must look the same, up to the
// rounding of a soft edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/hex_shapes.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/sdl/sdl_test_support.h"
#include "scenes/hex_looks.h"
#include "scenes/scene_kit.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;
namespace looks = hexfill::scenes::looks;

constexpr int W = 128, H = 112;

engine::RgbaImage Draw(engine::SdlRenderBackend& backend, const engine::DrawList& list) {
    backend.BeginFrame(hexfill::scenes::palette::PANEL);
    for (const auto& cmd : list.commands())
        if (const auto* b = std::get_if<engine::TriangleBatch>(&cmd))
            backend.DrawTriangles(b->vertices, b->indices, b->texture);
    engine::RgbaImage image;
    EXPECT_TRUE(backend.ReadPixels(image));
    backend.EndFrame(false);
    return image;
}

// The summed outline of a look's layers at this size, in pixels.
float OutlineLength(const engine::HexLook& look, Vec2 size) {
    float total = 0;
    for (const engine::HexLayer& layer : look.layers) {
        const engine::HexShape& s = layer.shape;
        switch (s.kind) {
            case engine::HexShape::Kind::Hexagon:
                total += 6 * s.scale * size.x / 2;
                break;
            case engine::HexShape::Kind::Ellipse:
                total += 2 * 3.14159f * (s.radius.x * size.x + s.radius.y * size.y) / 2;
                break;
            case engine::HexShape::Kind::Polygon:
                for (size_t i = 0; i < s.points.size(); ++i) {
                    const engine::HexPoint& p = s.points[i];
                    const engine::HexPoint& q = s.points[(i + 1) % s.points.size()];
                    const float dx = (q.x - p.x) * size.x + (q.xByHeight - p.xByHeight) * size.y;
                    const float dy = (q.y - p.y) * size.y;
                    total += std::sqrt(dx * dx + dy * dy);
                }
                break;
        }
    }
    return total;
}

TEST(HexLooksRender, TexturedQuadsLookLikeTheTrianglesTheyReplace) {
    sdltest::OffscreenWindow window(W, H, 0);
    if (!window.renderer()) GTEST_SKIP() << "no renderer here: " << SDL_GetError();
    engine::SdlRenderBackend backend(window.renderer());
    struct Case {
        Vec2 size;    // pixels, as on a small window and on a phone
        Vec2 centre;  // a centre off the pixel grid too, where the texture is filtered
    };
    const Case cases[] = {{{42, 36.372f}, {64, 56}}, {{90, 77.94f}, {64.3f, 55.6f}}};
    const Color colours[] = {hexfill::scenes::palette::CELL, Color::Rgb(0xff7a6b),
                             Color::Rgb(0x52a7ff, 0.7f)};
    for (engine::HexLookId id : looks::ALL)
        for (const Case& c : cases)
            for (const Color& colour : colours) {
                SCOPED_TRACE(testing::Message()
                             << "look " << id << ", " << c.size.x << " px, colour " << colour.r << ","
                             << colour.g << "," << colour.b << "," << colour.a);
                const engine::HexLook look = looks::Look(id);
                engine::DrawList triangles;
                const engine::ScreenMap map{c.centre, {1, 1}};
                engine::BuildHexLook(look, {-c.size.x / 2, -c.size.y / 2, c.size.x, c.size.y}, colour, map,
                                     triangles);
                engine::RgbaImage raster;
                engine::RasteriseHexLook(look, c.size, colour, raster);
                const engine::TextureId texture = backend.CreateTexture(raster);
                ASSERT_NE(texture, 0u);
                engine::DrawList quad;
                const Vec2 q{float(raster.width), float(raster.height)};
                quad.AddQuad({c.centre.x - q.x / 2, c.centre.y - q.y / 2, q.x, q.y}, Color::White(), texture);

                const engine::RgbaImage a = Draw(backend, triangles), b = Draw(backend, quad);
                backend.DestroyTexture(texture);
                ASSERT_EQ(a.pixels.size(), b.pixels.size());
                int worst = 0, over = 0;
                double sum = 0;
                for (size_t i = 0; i < a.pixels.size(); ++i) {
                    const int d = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
                    worst = std::max(worst, d);
                    sum += d;
                    over += d > 24;
                }
                // Inside the shapes they agree to the last bit or two; along the soft edges a
                // few pixels differ by a shade, none by more than a third of the way.
                EXPECT_LT(sum / double(a.pixels.size()), 1.0);
                // Edge pixels grow with the outline of the layers: a hexagon's budget, or more for a
                // picture of many small parts.
                EXPECT_LT(over, std::max(int(c.size.x * 6), int(OutlineLength(look, c.size) * 0.7f)));
                EXPECT_LT(worst, 112);
            }
}

}  // namespace
