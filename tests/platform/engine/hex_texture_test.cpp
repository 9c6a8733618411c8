// Hexagons drawn as textured quads: each look rasterised once per size and colour into an atlas page
// of the backend, and a hexagon at rest drawn as one quad showing exactly that picture.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/drawing/hex_shapes.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/objects/engine.h"

namespace engine::test {
namespace {

const Color BLUE = Color::Rgb(0x3a4a70), ORANGE = Color::Rgb(0xe8684a);

// A look is rasterised at its size to a sixteenth of a pixel and its colour to 8 bits a channel.
Vec2 Quantised(Vec2 size) {
    return {std::round(size.x * 16) / 16, std::round(size.y * 16) / 16};
}
Color Quantised(Color c) {
    auto q = [](float v) { return std::round(v * 255) / 255; };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

class HexTextureTest : public EngineTest {
  protected:
    DrawList Frame() {
        DrawList list;
        runner.engine().renderer().Build(list);
        return list;
    }
    HexTextureCache& cache() { return runner.engine().renderer().hexTextures(); }
    // The pixels of the atlas under a quad (its first four vertices from `first`).
    RgbaImage Under(const TriangleBatch& b, size_t first) {
        const RgbaImage* page = runner.render().Made(b.texture);
        EXPECT_NE(page, nullptr);
        RgbaImage out;
        if (!page) return out;
        const Vec2 uv0 = b.vertices[first].uv, uv1 = b.vertices[first + 2].uv;
        const int x0 = int(std::lround(uv0.x * float(page->width))),
                  y0 = int(std::lround(uv0.y * float(page->height)));
        out.width = int(std::lround(uv1.x * float(page->width))) - x0;
        out.height = int(std::lround(uv1.y * float(page->height))) - y0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width * 4; ++x)
                out.pixels.push_back(
                    page->pixels[(size_t(y0 + y) * size_t(page->width) + size_t(x0)) * 4 + size_t(x)]);
        return out;
    }
};

TEST_F(HexTextureTest, HexagonsAtRestAreOneQuadEachShowingTheirRasterisedLook) {
    runner.device().SetScreen(540, 960);  // half the reference: the canvas scales by 0.5
    LoadTestScene(runner, [] {
        Canvas* c = MakeCanvas("canvas");
        MakeImage(c->object(), "a", {-200, 0}, {84, 72.744f}, Sprite::Hexagon(LAYERED_HEX), BLUE);
        MakeImage(c->object(), "b", {-100, 50.25f}, {84, 72.744f}, Sprite::Hexagon(LAYERED_HEX), BLUE);
        MakeImage(c->object(), "c", {0, 0}, {84, 72.744f}, Sprite::Hexagon(LAYERED_HEX), ORANGE);
        MakeImage(c->object(), "d", {100, 0}, {84, 72.744f}, Sprite::Hexagon(RING_HEX), BLUE.WithAlpha(0.7f));
        MakeImage(c->object(), "e", {200, 0}, {120, 100}, Sprite::Hexagon(PLAIN_HEX), BLUE);
    });
    const DrawList list = Frame();
    ASSERT_EQ(list.commands().size(), 1u);  // every look on one atlas page: one batch
    const auto& b = std::get<TriangleBatch>(list.commands()[0]);
    ASSERT_EQ(b.vertices.size(), 5u * 4);
    EXPECT_NE(b.texture, 0u);
    EXPECT_EQ(cache().size(), 4u);  // the two blue layered hexagons share their picture
    EXPECT_EQ(b.vertices[0].uv, b.vertices[4].uv);

    struct Want {
        HexLookId look;
        Vec2 centre, size;  // screen pixels
        Color colour;
    };
    const Want want[] = {{LAYERED_HEX, {170, 480}, {42, 36.372f}, BLUE},
                         {LAYERED_HEX, {220, 454.875f}, {42, 36.372f}, BLUE},
                         {LAYERED_HEX, {270, 480}, {42, 36.372f}, ORANGE},
                         {RING_HEX, {320, 480}, {42, 36.372f}, BLUE.WithAlpha(0.7f)},
                         {PLAIN_HEX, {370, 480}, {60, 50}, BLUE}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Vertex& tl = b.vertices[i * 4];
        const Vertex& br = b.vertices[i * 4 + 2];
        EXPECT_EQ(tl.color, Color::White());
        // Centred on the hexagon, one texture pixel to a screen pixel, with the padding around.
        EXPECT_NEAR((tl.position.x + br.position.x) / 2, want[i].centre.x, 1e-3);
        EXPECT_NEAR((tl.position.y + br.position.y) / 2, want[i].centre.y, 1e-3);
        EXPECT_FLOAT_EQ(br.position.x - tl.position.x, std::ceil(want[i].size.x) + 2 * HEX_TEXTURE_PADDING);
        EXPECT_FLOAT_EQ(br.position.y - tl.position.y, std::ceil(want[i].size.y) + 2 * HEX_TEXTURE_PADDING);
        // What the atlas holds there is the look rasterised at that size and colour.
        RgbaImage expected;
        RasteriseHexLook(TestLook(want[i].look), Quantised(want[i].size), Quantised(want[i].colour),
                         expected);
        const RgbaImage got = Under(b, i * 4);
        EXPECT_EQ(got.width, expected.width);
        EXPECT_EQ(got.height, expected.height);
        EXPECT_TRUE(got.pixels == expected.pixels);
    }
    // Drawn again, nothing is rasterised again.
    const uint64_t made = cache().made();
    Frame();
    EXPECT_EQ(cache().made(), made);
}

TEST_F(HexTextureTest, ARasterisedLookHasTheColourInsideAndASoftClearRim) {
    RgbaImage image;
    RasteriseHexLook(TestLook(PLAIN_HEX), {40, 34.64f}, ORANGE.WithAlpha(0.8f), image);
    ASSERT_EQ(image.width, 44);
    ASSERT_EQ(image.height, 39);
    auto at = [&](int x, int y) { return &image.pixels[(size_t(y) * 44 + size_t(x)) * 4]; };
    const uint8_t* centre = at(22, 19);
    EXPECT_EQ(centre[0], 0xe8);
    EXPECT_EQ(centre[1], 0x68);
    EXPECT_EQ(centre[2], 0x4a);
    EXPECT_EQ(centre[3], 204);
    EXPECT_EQ(at(0, 0)[3], 0);  // a corner of the rectangle lies outside the hexagon
    EXPECT_EQ(at(0, 19)[3], 0);
    // Across the left corner (at x = 2 at mid height) the edge is a ramp about a pixel wide.
    int partial = 0;
    for (int x = 0; x < 8; ++x) partial += at(x, 19)[3] > 0 && at(x, 19)[3] < 204;
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 2);
}

TEST_F(HexTextureTest, ScalingOrFadingHexagonsDrawAsTrianglesUntilTheySettle) {
    Image* hex = nullptr;
    LoadTestScene(runner, [&] {
        hex = MakeImage(MakeCanvas("canvas")->object(), "hex", {0, 0}, {84, 72.744f},
                        Sprite::Hexagon(RING_HEX), BLUE);
    });
    auto texturedQuads = [](const DrawList& l) {
        size_t n = 0;
        for (const auto& c : l.commands())
            if (const auto* b = std::get_if<TriangleBatch>(&c); b && b->texture) n += b->vertices.size() / 4;
        return n;
    };
    EXPECT_EQ(texturedQuads(Frame()), 1u);
    const uint64_t made = cache().made();
    for (int i = 1; i <= 10; ++i) {
        hex->object()->SetLocalScale(1 + 0.02f * float(i));
        hex->color.a = 1 - 0.03f * float(i);
        const DrawList l = Frame();
        EXPECT_EQ(texturedQuads(l), 0u);
        EXPECT_GT(l.triangleCount(), 2u);
    }
    EXPECT_EQ(cache().made(), made);  // nothing rasterised on the way
    Frame();                          // it held still for a frame: a texture now
    EXPECT_EQ(texturedQuads(Frame()), 1u);
    EXPECT_EQ(cache().made(), made + 1);
}

TEST_F(HexTextureTest, TheAtlasStaysBoundedAndNeverDropsWhatTheFrameDraws) {
    // Hexagons of ever new sizes, as after many resizes: the pages fill, then the stalest is emptied.
    std::vector<Image*> hexes;
    LoadTestScene(runner, [&] {
        Canvas* c = MakeCanvas("canvas");
        for (int i = 0; i < 12; ++i)
            hexes.push_back(MakeImage(c->object(), "hex",
                                      {float(i % 4) * 200 - 300, float(i / 4) * 200 - 200}, {150, 130},
                                      Sprite::Hexagon(LAYERED_HEX), BLUE));
    });
    std::set<TextureId> pagesSeen;
    for (int round = 0; round < 60; ++round) {
        for (size_t i = 0; i < hexes.size(); ++i)
            hexes[i]->object()->SetSize({150 + float(round) * 1.5f + float(i) * 0.1f, 130});
        Frame();                     // a new size: triangles this frame
        const DrawList l = Frame();  // held still: textures
        EXPECT_LE(cache().pages(), HexTextureCache::MAX_PAGES);
        for (const auto& c : l.commands())
            if (const auto* b = std::get_if<TriangleBatch>(&c); b && b->texture) {
                pagesSeen.insert(b->texture);
                // Every quad of the frame shows its own look, not one put in its place since.
                // (At most a few looks are rasterised a frame: the rest are triangles, so a quad's
                // hexagon is found by where it is.)
                for (size_t v = 0; v < b->vertices.size(); v += 4) {
                    const Vec2 mid = (b->vertices[v].position + b->vertices[v + 2].position) * 0.5f;
                    const float i = std::round((mid.x - 240) / 200) + 4 * std::round((1160 - mid.y) / 200);
                    const RgbaImage got = Under(*b, v);
                    RgbaImage expected;
                    const float w = 150 + float(round) * 1.5f + i * 0.1f;
                    RasteriseHexLook(TestLook(LAYERED_HEX), Quantised(Vec2{w, 130}), BLUE, expected);
                    ASSERT_TRUE(got.pixels == expected.pixels) << "round " << round << " hexagon " << i;
                }
            }
    }
    EXPECT_EQ(cache().pages(), HexTextureCache::MAX_PAGES);
    EXPECT_EQ(pagesSeen.size(), HexTextureCache::MAX_PAGES);
    EXPECT_EQ(runner.render().madeCount(), HexTextureCache::MAX_PAGES);  // emptied pages are reused
}

TEST_F(HexTextureTest, ANewLookOnAnEmptiedPageHasNothingOfTheOldLooksBesideIt) {
    // Filtering at a quad's edge mixes in the pixels just outside its look: on an emptied page those
    // must be clear, not what the page showed before.
    Image* hex = nullptr;
    LoadTestScene(runner, [&] {
        hex = MakeImage(MakeCanvas("canvas")->object(), "hex", {0, 0}, {300, 260}, Sprite::Hexagon(PLAIN_HEX),
                        BLUE);
    });
    Frame();
    const TriangleBatch large = std::get<TriangleBatch>(Frame().commands()[0]);
    runner.engine().renderer().looks().Register(PLAIN_HEX, TestLook(RING_HEX));  // every page emptied
    hex->object()->SetSize({84, 72.744f});
    Frame();
    const TriangleBatch small = std::get<TriangleBatch>(Frame().commands()[0]);
    ASSERT_EQ(small.texture, large.texture);
    const RgbaImage* page = runner.render().Made(small.texture);
    ASSERT_NE(page, nullptr);
    auto pixelsAt = [&](const TriangleBatch& b, int corner) {
        const Vec2 uv = b.vertices[size_t(corner)].uv;
        return Vec2i{int(std::lround(uv.x * float(page->width))),
                     int(std::lround(uv.y * float(page->height)))};
    };
    const Vec2i oldEnd = pixelsAt(large, 2), newStart = pixelsAt(small, 0), newEnd = pixelsAt(small, 2);
    ASSERT_EQ(newStart, (Vec2i{0, 0}));
    ASSERT_LT(newEnd.y, oldEnd.y);
    // The new look's shelf: the rows of its height, rounded up to a whole step of shelves.
    const int shelfEnd = (newEnd.y + 7) / 8 * 8;
    int leftOver = 0;
    for (int y = 0; y < shelfEnd; ++y)
        for (int x = 0; x < oldEnd.x; ++x)
            if ((x >= newEnd.x || y >= newEnd.y) &&
                page->pixels[(size_t(y) * size_t(page->width) + size_t(x)) * 4 + 3] != 0)
                ++leftOver;
    EXPECT_EQ(leftOver, 0) << "pixels of the old look beside the new one";
}

TEST_F(HexTextureTest, ALookRegisteredAnewIsRasterisedAnew) {
    LoadTestScene(runner, [] {
        MakeImage(MakeCanvas("canvas")->object(), "hex", {0, 0}, {84, 72.744f}, Sprite::Hexagon(PLAIN_HEX),
                  BLUE);
    });
    Frame();
    const uint64_t made = cache().made();
    RegisterTestLooks();  // the same looks: nothing changes
    Frame();
    EXPECT_EQ(cache().made(), made);
    runner.engine().renderer().looks().Register(PLAIN_HEX, TestLook(RING_HEX));
    const DrawList l = Frame();
    EXPECT_EQ(cache().made(), made + 1);
    RgbaImage expected;
    RasteriseHexLook(TestLook(RING_HEX), Quantised(Vec2{84, 72.744f}), BLUE, expected);
    EXPECT_TRUE(Under(std::get<TriangleBatch>(l.commands()[0]), 0).pixels == expected.pixels);
}

}  // namespace
}  // namespace engine::test
