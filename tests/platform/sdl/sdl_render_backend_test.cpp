/*
 * Draws through the SDL backend into an offscreen window and judges the result by the pixels read
 * back. The fixture creates the window, then a backend on its renderer; a test begins a frame,
 * draws, and reads before the frame is presented, unless the picture is held in a canvas that
 * outlives the present. Text tests reduce the image to the bounding box of its lit pixels and
 * compare that with the box asked for. Errors are counted in the shared log, which is cleared
 * before each test. The cache tests reuse the fixture with small limits, and the font search at
 * the end needs no renderer.
 */
#include "platform/sdl/sdl_render_backend.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/objects/log.h"
#include "platform/sdl/sdl_test_support.h"
#include "support/pixels.h"

namespace engine {
namespace {

// A width of 96 divides by three, so a quad that ends at x = 32 covers exactly the left third.
constexpr int W = 96, H = 64;

using hexfill::test::ColourNear;
using hexfill::test::PixelAt;

// The texture coordinate may be left out for batches drawn with texture 0, which take their colour
// from the vertices alone.
Vertex V(float x, float y, Color c, Vec2 uv = {}) {
    return Vertex{{x, y}, c, uv};
}

// Light pixels (text drawn white on black) and their bounding box.
struct Ink {
    int count = 0, partial = 0;
    // The limits start inside out, so the first lit pixel sets all four. With no ink they stay
    // that way, so check count before using the box.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

Ink InkOf(const RgbaImage& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Red stands for brightness here, which holds for white text on black; text without
            // red in it would count as no ink.
            const float v = PixelAt(image, x, y).r;
            if (v < 8 / 255.f) continue;
            ++ink.count;
            // Pixels from 8 up to 239 of 255 count as partial: the soft edges that anti-aliasing
            // leaves around a glyph.
            if (v < 240 / 255.f) ++ink.partial;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

// Every drawing test runs on both renderers the front end may end up with.
class SdlRenderBackendTest : public ::testing::TestWithParam<Uint32> {
  protected:
    void SetUp() override {
        Log::Clear();
        window_ = std::make_unique<sdltest::OffscreenWindow>(W, H, GetParam());
        // Skipping here leaves backend_ null. The test body is then not run, but TearDown still
        // is, and resetting a null pointer does nothing.
        if (!window_->renderer()) GTEST_SKIP() << "no such renderer here: " << SDL_GetError();
        backend_ = std::make_unique<SdlRenderBackend>(window_->renderer(), options_);
    }
    void TearDown() override {
        // The backend goes first because it was built on the renderer that belongs to the window.
        backend_.reset();
        window_.reset();
    }
    RgbaImage Read() {
        RgbaImage image;
        // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which
        // a function returning an image can't do. The fixed size also means that a test which
        // resizes the window has to call ReadPixels itself.
        EXPECT_TRUE(backend_->ReadPixels(image));
        EXPECT_EQ(image.width, W);
        EXPECT_EQ(image.height, H);
        EXPECT_EQ(image.pixels.size(), size_t(W * H * 4));
        return image;
    }
    // The frame is left open on purpose of reading: this opaque frame goes straight to the window,
    // whose picture can't be read once presented. The next call simply begins a new frame.
    RgbaImage DrawTextFrame(const TextDraw& text) {
        backend_->BeginFrame(Color::Black());
        backend_->DrawText(text);
        return Read();
    }

    // Handed to the backend in SetUp, so a derived fixture has to change it before it calls the
    // base SetUp.
    SdlTextRenderer::Options options_;
    std::unique_ptr<sdltest::OffscreenWindow> window_;
    std::unique_ptr<SdlRenderBackend> backend_;
};

TEST_P(SdlRenderBackendTest, OutputSizeIsTheDrawable) {
    EXPECT_EQ(backend_->OutputSize(), (Vec2i{W, H}));
}

TEST_P(SdlRenderBackendTest, ClearsAndDrawsBlendedTrianglesWithVertexColours) {
    backend_->BeginFrame(Color::Rgb(0x204080));
    // The upper left half red; then half-transparent green over the left third.
    const std::array<Vertex, 3> red = {V(0, 0, Color::Rgb(0xff0000)), V(W, 0, Color::Rgb(0xff0000)),
                                       V(0, H, Color::Rgb(0xff0000))};
    // An empty index list takes the vertices in order, three to a triangle.
    backend_->DrawTriangles(red, {}, 0);
    const Color halfGreen = Color::Rgb(0x00ff00, 0.5f);
    const std::array<Vertex, 4> quad = {V(0, 0, halfGreen), V(32, 0, halfGreen), V(32, H, halfGreen),
                                        V(0, H, halfGreen)};
    const std::array<int, 6> indices = {0, 1, 2, 0, 2, 3};
    backend_->DrawTriangles(quad, indices, 0);

    RgbaImage image = Read();
    EXPECT_TRUE(ColourNear(PixelAt(image, 60, 4), Color::Rgb(0xff0000)));   // red only
    EXPECT_TRUE(ColourNear(PixelAt(image, 4, 4), Color::Rgb(0x808000)));    // green blended over red
    EXPECT_TRUE(ColourNear(PixelAt(image, 90, 60), Color::Rgb(0x204080)));  // background
    // At (10, 60), 10/96 + 60/64 is about 1.04, just past the red triangle's slanted edge, so
    // green lies on the background: half of 0x20 is 0x10, the mean of 0x40 and 0xff is about 0xa0,
    // and half of 0x80 is 0x40.
    EXPECT_TRUE(ColourNear(PixelAt(image, 10, 60), Color::Rgb(0x10a040)));  // green over the background
    EXPECT_EQ(PixelAt(image, 90, 60).a, 1.f);
}

TEST_P(SdlRenderBackendTest, InterpolatesColoursAcrossATriangle) {
    backend_->BeginFrame(Color::Black());
    const std::array<Vertex, 4> quad = {V(0, 0, Color::Rgb(0x000000)), V(W, 0, Color::Rgb(0xffffff)),
                                        V(W, H, Color::Rgb(0xffffff)), V(0, H, Color::Rgb(0x000000))};
    const std::array<int, 6> indices = {0, 1, 2, 0, 2, 3};
    backend_->DrawTriangles(quad, indices, 0);
    RgbaImage image = Read();
    EXPECT_LT(PixelAt(image, 2, 30).r, 20 / 255.f);
    // The centre of column 48 lies at 48.5/96 of the width, which gives about 129 of 255, close to
    // 0x80. Colour depends on x alone, so the diagonal between the two triangles must not show.
    EXPECT_TRUE(ColourNear(PixelAt(image, W / 2, 30), Color::Rgb(0x808080)));
    EXPECT_GT(PixelAt(image, W - 3, 30).r, 235 / 255.f);
}

TEST_P(SdlRenderBackendTest, AFrameThatDoesNotClearKeepsThePresentedPicture) {
    const Color red = Color::Rgb(0xff0000);
    const std::array<Vertex, 4> screen = {V(0, 0, red), V(W, 0, red), V(W, H, red), V(0, H, red)};
    const std::array<int, 6> quad = {0, 1, 2, 0, 2, 3};
    // No clear colour means that the previous picture is kept. There is none yet, so the quad
    // covers the whole screen to give the next frame something known to build on.
    backend_->BeginFrame(std::nullopt);
    backend_->DrawTriangles(screen, quad, 0);
    backend_->EndFrame(true);
    backend_->BeginFrame(std::nullopt);
    EXPECT_TRUE(backend_->drewThroughCanvas());
    const std::array<Vertex, 3> blue = {V(0, 0, Color::Rgb(0x0000ff)), V(20, 0, Color::Rgb(0x0000ff)),
                                        V(0, 20, Color::Rgb(0x0000ff))};
    backend_->DrawTriangles(blue, {}, 0);
    RgbaImage image = Read();
    EXPECT_TRUE(ColourNear(PixelAt(image, 2, 2), Color::Rgb(0x0000ff)));
    // This pixel lies outside the small blue triangle, so its red can only come from the frame
    // before.
    EXPECT_TRUE(ColourNear(PixelAt(image, 80, 50), Color::Rgb(0xff0000)));
    backend_->EndFrame(true);

    // Clearing again really replaces it, and the picture still lasts past the present.
    backend_->BeginFrame(Color::Rgb(0x00ff00));
    backend_->EndFrame(true);
    // This read comes after the present and still has to succeed, so here even an opaque frame
    // must be held in the canvas. The next test, in which no frame has asked to keep its picture,
    // expects the same order to fail.
    EXPECT_TRUE(ColourNear(PixelAt(Read(), 2, 2), Color::Rgb(0x00ff00)));
}

TEST_P(SdlRenderBackendTest, OpaqueFramesGoStraightToTheWindowTranslucentOnesThroughTheCanvas) {
    backend_->BeginFrame(Color::Rgb(0x204080));
    EXPECT_FALSE(backend_->drewThroughCanvas());
    EXPECT_TRUE(ColourNear(PixelAt(Read(), 5, 5), Color::Rgb(0x204080)));  // before the present: the frame
    backend_->EndFrame(true);
    RgbaImage gone;
    EXPECT_FALSE(backend_->ReadPixels(gone));  // after it the window's picture is undefined
    EXPECT_TRUE(Log::Contains("after it was presented"));

    // A capture with a transparent background keeps its alpha.
    backend_->BeginFrame(Color{0, 0, 0, 0});
    EXPECT_TRUE(backend_->drewThroughCanvas());
    const Color half = Color::Rgb(0xffffff, 0.5f);
    const std::array<Vertex, 3> tri = {V(0, 0, half), V(40, 0, half), V(0, 40, half)};
    backend_->DrawTriangles(tri, {}, 0);
    backend_->EndFrame(false);
    const RgbaImage capture = Read();
    // Half-transparent white over a fully transparent background gives alpha 0.5 + 0 * 0.5 = 0.5;
    // on an opaque background it would have come out as 1.
    EXPECT_NEAR(PixelAt(capture, 3, 3).a, 0.5f, hexfill::test::COLOUR_TOLERANCE);
    EXPECT_EQ(PixelAt(capture, W - 3, H - 3).a, 0.f);
    // An opaque frame after it needs no canvas again.
    backend_->BeginFrame(Color::Black());
    EXPECT_FALSE(backend_->drewThroughCanvas());
    backend_->EndFrame(true);
}

TEST_P(SdlRenderBackendTest, FollowsTheWindowWhenItIsResized) {
    backend_->BeginFrame(Color::Rgb(0xff0000));
    backend_->EndFrame(true);
    SDL_SetWindowSize(window_->window(), 40, 30);
    // Lets SDL handle the pending window events before the backend is asked for its new size.
    SDL_PumpEvents();
    EXPECT_EQ(backend_->OutputSize(), (Vec2i{40, 30}));
    for (const std::optional<Color> clear :
         {std::optional<Color>(Color::Rgb(0x00ff00)), std::optional<Color>()}) {
        // Straight to the window, then (a frame that keeps) through a canvas of the new size.
        backend_->BeginFrame(clear);
        if (!clear) {
            const Color green = Color::Rgb(0x00ff00);
            // With legs of 200 the triangle covers all of the 40 x 30 window: its far corner pixel
            // has 39 + 29 = 68, well below 200.
            const std::array<Vertex, 3> tri = {V(0, 0, green), V(200, 0, green), V(0, 200, green)};
            backend_->DrawTriangles(tri, {}, 0);
        }
        RgbaImage image;
        ASSERT_TRUE(backend_->ReadPixels(image));
        EXPECT_EQ(image.width, 40);
        EXPECT_EQ(image.height, 30);
        // The last pixel of the new size would show a canvas or viewport that still had other
        // dimensions.
        EXPECT_TRUE(ColourNear(PixelAt(image, 39, 29), Color::Rgb(0x00ff00)));
        backend_->EndFrame(true);
    }
}

TEST_P(SdlRenderBackendTest, BadBatchesAreRefusedWithoutDrawing) {
    backend_->BeginFrame(Color::Black());
    const std::array<Vertex, 3> tri = {V(0, 0, Color::White()), V(W, 0, Color::White()),
                                       V(0, H, Color::White())};
    // Index 7 points past the three vertices, so the whole batch has to be dropped, not just the
    // bad corner.
    const std::array<int, 3> outOfRange = {0, 1, 7};
    backend_->DrawTriangles(tri, outOfRange, 0);
    backend_->DrawTriangles(tri, {}, 4242);  // never loaded
    backend_->DrawTriangles(tri, {}, 4242);
    // Each of the three batches would have turned this pixel white.
    EXPECT_TRUE(ColourNear(PixelAt(Read(), 4, 4), Color::Rgb(0x000000)));
    EXPECT_EQ(Log::Texts(LogLevel::Error).size(), 2u);  // the bad indices once, the unknown texture once
}

TEST_P(SdlRenderBackendTest, LoadsAPngAndDrawsItFiltered) {
    sdltest::TempDir dir;
    const std::string png = dir.File("halves.png");
    {
        // Left half red, right half blue, 4 x 2 pixels.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_Rect right{2, 0, 2, 2};
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    Vec2i size;
    TextureId id = backend_->LoadTexture(png, &size);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(size, (Vec2i{4, 2}));
    Vec2i again;
    // Asking for the same path again gives the same id and must still fill in the size.
    EXPECT_EQ(backend_->LoadTexture(png, &again), id);  // one texture per file
    EXPECT_EQ(again, size);

    backend_->BeginFrame(Color::Black());
    const Color white = Color::White();
    const std::array<Vertex, 4> quad = {V(0, 0, white, {0, 0}), V(W, 0, white, {1, 0}),
                                        V(W, H, white, {1, 1}), V(0, H, white, {0, 1})};
    const std::array<int, 6> indices = {0, 1, 2, 0, 2, 3};
    backend_->DrawTriangles(quad, indices, id);
    RgbaImage image = Read();
    // A texel is 24 pixels wide here. Column 4 samples at about 0.19 texels, left of the first
    // texel's centre at 0.5, so filtering has nothing but red to work with as long as the edge
    // doesn't wrap round to blue.
    EXPECT_TRUE(ColourNear(PixelAt(image, 4, 30), Color::Rgb(0xff0000)));
    EXPECT_TRUE(ColourNear(PixelAt(image, W - 5, 30), Color::Rgb(0x0000ff)));
    // Linear filtering mixes the two halves around the seam.
    const Color seam = PixelAt(image, W / 2, 30);
    EXPECT_GT(seam.r, 40 / 255.f);
    EXPECT_GT(seam.b, 40 / 255.f);

    // Starts at a size no load would leave by chance, so the zeros below prove that a failed load
    // resets it.
    Vec2i none{7, 7};
    EXPECT_EQ(backend_->LoadTexture(dir.File("missing.png"), &none), 0u);
    EXPECT_EQ(none, (Vec2i{0, 0}));
    EXPECT_TRUE(Log::Contains("missing.png"));
}

TEST_P(SdlRenderBackendTest, DrawsAntiAliasedTextInItsColour) {
    TextDraw text{"Hexfill 42",   "DejaVuSans-Bold", 24,
                  Color::White(), Rect{0, 0, W, H},  TextAlign::MiddleCenter};
    Ink ink = InkOf(DrawTextFrame(text));
    ASSERT_GT(ink.count, 100) << "no text drawn; is fonts-dejavu-core installed?";
    EXPECT_GT(ink.partial, 20);  // soft glyph edges, not a hard threshold

    text.color = Color::Rgb(0xff0000);
    RgbaImage red = DrawTextFrame(text);
    int redPixels = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color p = PixelAt(red, x, y);
            if (p.r > 8 / 255.f) ++redPixels;
            EXPECT_LT(p.g + p.b, 4 / 255.f) << x << "," << y;
        }
    // The tolerance is two percent in whole pixels: 500 lit pixels allow a difference of 10.
    EXPECT_NEAR(redPixels, ink.count, ink.count / 50);  // the same glyphs, up to rounding at the faint edge

    // Half alpha halves the brightness of a solid glyph pixel.
    text.color = Color::White().WithAlpha(0.5f);
    RgbaImage faded = DrawTextFrame(text);
    float brightest = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) brightest = std::max(brightest, PixelAt(faded, x, y).r);
    EXPECT_NEAR(brightest, 0.5f, hexfill::test::COLOUR_TOLERANCE);
}

TEST_P(SdlRenderBackendTest, PlacesTextInTheBoxByAlignment) {
    const Rect box{8, 6, 80, 52};
    struct Case {
        TextAlign align;
        int horizontal;  // -1 left, 0 centre, 1 right
        int vertical;    // -1 upper, 0 middle, 1 lower
    };
    const Case cases[] = {
        {TextAlign::UpperLeft, -1, -1}, {TextAlign::UpperCenter, 0, -1}, {TextAlign::UpperRight, 1, -1},
        {TextAlign::MiddleLeft, -1, 0}, {TextAlign::MiddleCenter, 0, 0}, {TextAlign::MiddleRight, 1, 0},
        {TextAlign::LowerLeft, -1, 1},  {TextAlign::LowerCenter, 0, 1},  {TextAlign::LowerRight, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.align));
        Ink ink = InkOf(DrawTextFrame(TextDraw{"Hex", "DejaVuSans", 16, Color::White(), box, c.align}));
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.minX, int(box.x));
        EXPECT_LE(ink.maxX, int(box.xMax()));
        EXPECT_GE(ink.minY, int(box.y));
        EXPECT_LE(ink.maxY, int(box.yMax()));
        // The gaps between ink and box on each side. maxX is the last lit column, so one is added
        // to get the edge behind it: in a box ending at 88, ink up to column 87 leaves a gap of 0.
        const float left = float(ink.minX) - box.x, right = box.xMax() - float(ink.maxX + 1);
        const float top = float(ink.minY) - box.y, bottom = box.yMax() - float(ink.maxY + 1);
        // Glyphs sit inside their line box with a little bearing and leading, hence the slack.
        if (c.horizontal < 0) {
            EXPECT_LE(left, 3);
        }
        if (c.horizontal > 0) {
            EXPECT_LE(right, 3);
        }
        if (c.horizontal == 0) {
            // Centred text is judged by how alike the two gaps are, so the width of the word
            // doesn't matter.
            EXPECT_NEAR(left, right, 3);
        }
        if (c.vertical < 0) {
            EXPECT_LE(top, 6);
        }
        if (c.vertical > 0) {
            EXPECT_LE(bottom, 7);
        }
        if (c.vertical == 0) {
            EXPECT_NEAR(top, bottom, 5);
        }
    }
}

TEST_P(SdlRenderBackendTest, WrapsToTheBoxWidthWhenAsked) {
    const Rect box{10, 0, 50, H};
    TextDraw text{"one two three four", "DejaVuSans", 12, Color::White(), box, TextAlign::UpperLeft, true};
    Ink wrapped = InkOf(DrawTextFrame(text));
    EXPECT_GE(wrapped.minX, 10);
    EXPECT_LE(wrapped.maxX, 60);
    // At a pixel size of 12 a single line can't spread its ink over more than 24 rows.
    EXPECT_GT(wrapped.maxY - wrapped.minY, 24);  // at least two lines

    // Without wrapping, the line is drawn smaller until it fits the box.
    text.wrap = false;
    Ink oneLine = InkOf(DrawTextFrame(text));
    EXPECT_GE(oneLine.minX, 10);
    EXPECT_LE(oneLine.maxX, 61);
    EXPECT_LT(oneLine.maxY - oneLine.minY, 9);

    // A line break starts a new line even without wrapping.
    text.text = "one\ntwo";
    Ink twoLines = InkOf(DrawTextFrame(text));
    EXPECT_GT(twoLines.maxY - twoLines.minY, 16);
}

// The ink of one column band of the image: the first row from the top with light in it (H when none).
int TopInkRow(const RgbaImage& image, int fromX, int toX) {
    // Rows are scanned from the top and the scan stops at the first hit, so the result is the
    // highest lit row in the band; toX itself is not included.
    for (int y = 0; y < image.height; ++y)
        for (int x = fromX; x < toX; ++x)
            if (PixelAt(image, x, y).r >= 8 / 255.f) return y;
    return image.height;
}

TEST_P(SdlRenderBackendTest, ArabicIsShapedJoinedAndReadsFromTheRight) {
    // A missing font is a failure and not a skip, so the shaping can't go untested unnoticed.
    if (SdlFontLibrary::FindFontFile("NotoSansArabic-Regular", options_.fontDirectories).empty())
        GTEST_FAIL() << "Noto Sans Arabic is missing (scripts/setup installs fonts-noto-core)";
    const Rect box{0, 0, W, H};
    // Four behs shaped together join into one stroke along the baseline: no column inside the word is
    // empty. Drawn as four letters of their own, they would stand apart.
    TextDraw word{"\u0628\u0628\u0628\u0628", "DejaVuSans", 28, Color::White(), box, TextAlign::MiddleCenter};
    const RgbaImage joined = DrawTextFrame(word);
    const Ink ink = InkOf(joined);
    ASSERT_GT(ink.count, 0) << "the Arabic word drew nothing";
    for (int x = ink.minX; x <= ink.maxX; ++x) {
        bool lit = false;
        for (int y = 0; y < H && !lit; ++y) lit = PixelAt(joined, x, y).r >= 8 / 255.f;
        EXPECT_TRUE(lit) << "a gap in the joined word at column " << x;
    }
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());

    // Read from the right: the word comes first, at the right, and the tall digit after it, at the
    // left (left to right, the digit would stand at the right).
    word.text = "\u0628\u0628\u0628 1";
    const RgbaImage line = DrawTextFrame(word);
    const Ink lineInk = InkOf(line);
    // Ink from column 30 to 66 gives a third of 12, so the bands are columns 30 to 41 and 54 to
    // 66. They hold the outermost ink at either end.
    const int third = (lineInk.maxX - lineInk.minX) / 3;
    // Rows count downwards, so the digit on the left has to begin at least five rows above the
    // letters on the right.
    EXPECT_LT(TopInkRow(line, lineInk.minX, lineInk.minX + third) + 4,
              TopInkRow(line, lineInk.maxX - third, lineInk.maxX + 1));
}

TEST_P(SdlRenderBackendTest, ALabelTooLargeForItsBoxIsDrawnSmallerInsideIt) {
    struct Case {
        const char* what;
        TextDraw text;
    };
    const std::vector<Case> cases{
        {"one line",
         {"Geschenkbox", "DejaVuSans", 30, Color::White(), Rect{8, 10, 60, 30}, TextAlign::MiddleLeft}},
        {"wrapped lines",
         {"Alle vier neuen Level", "DejaVuSans", 20, Color::White(), Rect{8, 4, 80, 40},
          TextAlign::UpperCenter, true}},
        {"right to left",
         {"\u0627\u0644\u0645\u0633\u062a\u0648\u064a\u0627\u062a", "DejaVuSans-Bold", 40, Color::White(),
          Rect{20, 20, 50, 30}, TextAlign::MiddleRight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ink ink = InkOf(DrawTextFrame(c.text));
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.minX, int(c.text.box.x) - 1);
        EXPECT_LE(ink.maxX, int(c.text.box.xMax()) + 1);
        EXPECT_GE(ink.minY, int(c.text.box.y) - 1);
        EXPECT_LE(ink.maxY, int(c.text.box.yMax()) + 1);
        const auto& placements = backend_->Text().Placements();
        // One entry after each drawn frame shows that placements don't pile up from one frame to
        // the next.
        ASSERT_EQ(placements.size(), 1u);
        // The ink alone could fit by being cut off; a smaller drawn size proves that the label was
        // really scaled down.
        EXPECT_LT(placements[0].drawnSize, int(c.text.pixelSize));
        EXPECT_LE(placements[0].drawn.w, int(c.text.box.width) + 1);
        EXPECT_LE(placements[0].drawn.h, int(c.text.box.height) + 1);
    }
    // A label that fits keeps its size.
    DrawTextFrame({"Ok", "DejaVuSans", 20, Color::White(), Rect{0, 0, W, H}});
    ASSERT_EQ(backend_->Text().Placements().size(), 1u);
    EXPECT_EQ(backend_->Text().Placements()[0].drawnSize, 20);
}

TEST_P(SdlRenderBackendTest, AMissingFontIsReportedOnceAndItsTextSkipped) {
    TextDraw text{"Hello", "NoSuchFontFamily", 20, Color::White(), Rect{0, 0, W, H}};
    for (int i = 0; i < 3; ++i) {
        // A new size each time shows that the report is tied to the font's name: one made per size
        // would give three errors.
        text.pixelSize = float(18 + i);
        EXPECT_EQ(InkOf(DrawTextFrame(text)).count, 0);
    }
    std::vector<std::string> errors = Log::Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NoSuchFontFamily"), std::string::npos);
    // Other text still draws.
    text.font = "DejaVuSans";
    EXPECT_GT(InkOf(DrawTextFrame(text)).count, 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlRenderBackendTest,
                         ::testing::Values(Uint32(SDL_RENDERER_ACCELERATED), Uint32(SDL_RENDERER_SOFTWARE)),
                         [](const ::testing::TestParamInfo<Uint32>& p) {
                             // Names the test instances in the output; gtest accepts only letters,
                             // digits and underscores here.
                             return p.param == SDL_RENDERER_SOFTWARE ? "Software" : "Accelerated";
                         });

class SdlTextCacheTest : public SdlRenderBackendTest {
  protected:
    // The limits are set before the base SetUp because that is where the backend receives the
    // options.
    void SetUp() override {
        options_.textureCapacity = 8;
        options_.fontCapacity = 2;
        SdlRenderBackendTest::SetUp();
    }
};

TEST_P(SdlTextCacheTest, AChangingLabelStaysWithinTheBound) {
    backend_->BeginFrame(Color::Black());
    for (int i = 0; i < 100; ++i)
        backend_->DrawText(
            TextDraw{"Score " + std::to_string(i), "DejaVuSans", 14, Color::White(), Rect{0, 0, W, H}});
    SdlTextRenderer::Stats stats = backend_->Text().GetStats();
    // A hundred different labels are drawn without ending the frame, so the limit of 8 has to hold
    // within a frame as well.
    EXPECT_EQ(stats.cachedTextures, 8u);
    EXPECT_EQ(stats.rasterised, 100u);

    // The same label in other colours and alphas (a fade) reuses its texture.
    for (int i = 0; i <= 10; ++i)
        backend_->DrawText(
            TextDraw{"Score 99", "DejaVuSans", 14, Color::Rgb(0x336699, float(i) / 10), Rect{0, 0, W, H}});
    // "Score 99" was the last label drawn, so it is still among the 8 kept. Eleven draws at alphas
    // from 0 to 1 rasterise nothing, so colour can't be part of what identifies a cached texture.
    EXPECT_EQ(backend_->Text().GetStats().rasterised, 100u);

    // Fonts at many sizes (a window being resized) are bounded too.
    for (int size = 10; size < 30; ++size)
        backend_->DrawText(TextDraw{"Hex", "DejaVuSans", float(size), Color::White(), Rect{0, 0, W, H}});
    // Twenty sizes, 10 to 29, pass through a limit of two open fonts.
    EXPECT_LE(backend_->Text().GetStats().openFonts, 2u);
    EXPECT_EQ(backend_->Text().GetStats().cachedTextures, 8u);
}

// The base fixture's tests are not repeated here, since gtest ties a test to the fixture it names.
INSTANTIATE_TEST_SUITE_P(Renderers, SdlTextCacheTest, ::testing::Values(Uint32(SDL_RENDERER_SOFTWARE)));

TEST(SdlFontLibrary, FindsFontsDirectlyOrBelowTheSearchFolders) {
    sdltest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "a" / "b");
    // One letter is no font, but the search goes by file name and doesn't open what it finds.
    std::ofstream(dir.File("a/b/Deep.ttf")) << "x";
    std::ofstream(dir.File("Flat.ttf")) << "x";
    // The first folder doesn't exist; the search has to pass over it and go on to the second.
    const std::vector<std::string> roots = {dir.File("nowhere"), dir.path().string()};
    EXPECT_EQ(SdlFontLibrary::FindFontFile("Flat", roots), dir.File("Flat.ttf"));
    EXPECT_EQ(SdlFontLibrary::FindFontFile("Deep", roots), dir.File("a/b/Deep.ttf"));
    EXPECT_EQ(SdlFontLibrary::FindFontFile("Missing", roots), "");
    EXPECT_EQ(SdlFontLibrary::FindFontFile("a/b/Deep", roots), "");  // a family is a name, not a path
    EXPECT_NE(SdlFontLibrary::FindFontFile("DejaVuSans", SdlFontLibrary::DefaultSearchDirectories()), "");
}

}  // namespace
}  // namespace engine
