// The play scene drawn by the real SDL front end under the offscreen driver: a player's drag and a
// completed board, checked pixel by pixel and kept as PNGs in the build's screenshots folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/headless/headless_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/store/key_value_store.h"
#include "play/piece_marks.h"
#include "puzzle/board_assets.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/play_screen.h"
#include "scenes/dialog_templates.h"
#include "scenes/game_setup.h"
#include "scenes/scene_kit.h"
#include "scenes/scene_table.h"
#include "support/pixels.h"
#include "support/png_file.h"
#include "support/sdl_game_window.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using hexfill::GridCoord;
using hexfill::Piece;
using hexfill::TileRegion;
using hexfill::test::ColourNear;
using hexfill::test::Luma;
using hexfill::test::PixelAt;

// Levels of the test's own, so that the shipped pack can change: a board of 40 cells and a stone with
// ten pieces (one redundant), and a board of ten cells with three.
constexpr const char* BOARD_LEVEL =
    R"({"positions": "0,2|0,3|0,4|0,5|1,0|1,1|1,2|1,3|1,4|1,5|2,0|2,1|2,2|2,3|2,4|2,5|2,6|3,0|3,1|3,2|3,3,s|3,4|3,5|3,6|4,0|4,1|4,2|4,3|4,4|4,5|4,6|5,0|5,1|5,2|5,3|5,4|5,5|6,2|6,3|6,4|6,5|",)"
    R"("pieces": "1,5-2,4-2,5-2,6-3,4-3,6-0,2|0,2-1,0-1,1-1,2-2,2-3,1-0,6|0,3-0,4-0,5-1,4-4,0|2,0-2,1-3,0-4,0-5,0-5,3|)"
    R"(5,3-6,3-6,4-6,6|1,3-2,3-3,2-4,3-4,4-7,1|5,4-5,5-6,5-9,5|7,2-7,3-8,4-9,4-11,3-r|4,1-4,2-5,1-5,2-6,2-12,0|)"
    R"(3,5-4,5-4,6-13,3|"})";
constexpr const char* SMALL_LEVEL = R"({"positions": "0,0|0,1|0,2|0,3|1,0|1,1|1,2|2,1|2,2|3,1|",)"
                                    R"("pieces": "0,0-0,1-1,0-2,1-2,2|1,2-2,2-3,1-8,3|0,2-0,3-1,1-14,3|"})";

class OffscreenGame : public ::testing::Test, protected hexfill::test::SdlGameWindow {
  protected:
    void SetUp() override { OpenWindow("hexfill-render"); }

    void TearDown() override { CloseWindow(); }

    void Start(const char* levelText) {
        const std::filesystem::path file = dataDir / "level.json";
        std::ofstream(file, std::ios::binary) << levelText;
        hexfill::scenes::GameOptions options;
        options.levelFile = file.string();
        hexfill::scenes::PrepareGame(options);
        hexfill::scenes::StartGame(*host, options);
        Frames(3);
    }
    static Vec2 Screen(Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world); }
    Vec2 lastPointer;
    void Post(engine::PointerPhase phase, Vec2 at) {
        lastPointer = at;
        host->PostPointer({phase, at});
    }

    TileRegion& board() { return *TileRegion::Live(); }
    Piece& piece(size_t i) { return *board().pieces.at(i).get(); }
    Vec3 CellWorld(GridCoord c) { return board().SlotAt(c)->object()->position(); }
    // A point of a piece tile's plain face: below the mark its colour may carry.
    static Vec3 FaceOf(const hexfill::Tile& t) {
        return t.object()->position() - Vec3(0, 0.36f * hexfill::HEIGHT * t.object()->lossyScale().y, 0);
    }

    // Presses the piece, and drags its anchor onto a cell of the board without letting go.
    void DragTo(Piece& p, GridCoord cell, Vec3 offset = {}) {
        Post(engine::PointerPhase::Down, Screen(p.tileCenter()->object()->position()));
        Frames(6);
        const Vec3 target = CellWorld(cell) + offset - p.beginPosition - p.upDelta + p.beginTouchPosition;
        const Vec2 from = Screen(p.beginTouchPosition), to = Screen(target);
        for (int i = 1; i <= 8; ++i) {
            const float t = float(i) / 8;
            Post(engine::PointerPhase::Move, {engine::Lerp(from.x, to.x, t), engine::Lerp(from.y, to.y, t)});
            Frames(1);
        }
    }
    void ReleaseAndLand() {
        Post(engine::PointerPhase::Up, lastPointer);
        Frames(40);
    }
};

}  // namespace

TEST_F(OffscreenGame, DrawsTheBoardAndAPlayersDrag) {
    Start(BOARD_LEVEL);
    namespace palette = hexfill::scenes::palette;
    const engine::RgbaImage start = Capture("play_start.png");
    EXPECT_TRUE(ColourNear(PixelAt(start, {3, 3}), palette::BACKGROUND));
    // A free cell shows its face with the faint inner glow at its centre.
    const GridCoord free = board().slots().back().position;
    EXPECT_TRUE(ColourNear(PixelAt(start, Screen(CellWorld(free))), engine::Color::Rgb(0x3f4f74)));

    // Held just short of its home (still within the snap distance), so the marked cells show beside it.
    Piece& p = piece(0);
    DragTo(p, p.center, {0.38f, 0, 0});
    ASSERT_EQ(p.matches.size(), p.tiles.size());
    const engine::RgbaImage drag = Capture("play_drag.png");
    // The cells the piece would cover light up; the lifted piece floats above everything in its colour.
    const float plain = Luma(PixelAt(drag, Screen(CellWorld(free))));
    int lit = 0;
    for (const auto& m : p.matches)
        lit += Luma(PixelAt(drag, Screen(m->object()->position() - Vec3(0.3f, 0, 0)))) > plain + 0.1f;
    EXPECT_GE(lit, 1);
    const engine::Color colour = hexfill::BoardAssets::Live()->tileSprites[0].tint;
    EXPECT_TRUE(ColourNear(PixelAt(drag, Screen(FaceOf(*p.tileCenter()))), colour));

    ReleaseAndLand();
    EXPECT_EQ(p.status, Piece::Status::OnBoard);
    EXPECT_TRUE(ColourNear(PixelAt(Capture("play_landed.png"), Screen(FaceOf(*p.tileCenter()))), colour));
}

// A level is drawn as large as the play screen allows: a five-cell board grows twice its size, a
// board of forty cells with its tray grid full stays at its designed size. Either way the board and
// the tray share the scale (a tray piece stays at 0.53 of a board cell), the tray places stay inside
// the tray's panel, the board inside its room, and a drag lands a piece on the grown board.
TEST_F(OffscreenGame, DrawsEachLevelAsLargeAsThePlayScreenAllows) {
    constexpr const char* TINY_LEVEL =
        R"({"positions": "0,0|0,1|0,2|1,0|1,1|", "pieces": "0,0-0,1-1,0-4,2|0,2-1,1-11,3|"})";
    struct Case {
        const char* level;
        float minScale, maxScale;
        const char* shot;
    };
    const Case cases[] = {
        {TINY_LEVEL, 2, hexfill::MAX_PLAY_SCALE, "play_scaled_small.png"},
        {BOARD_LEVEL, 1, 1, "play_scaled_large.png"},
    };
    auto find = [](const std::string& name) -> engine::Object* {
        for (const auto& root : engine::SceneManager::GetActiveScene().roots())
            if (engine::Object* o = root->FindChild(name)) return o;
        return nullptr;
    };
    // An object's drawn rectangle on the screen (origin lower left): x0, y0 to x1, y1.
    struct Box {
        float x0, y0, x1, y1;
    };
    auto boxOf = [](const engine::Object& o, Vec2 size) {
        const Vec3 half{size.x / 2 * o.lossyScale().x, size.y / 2 * o.lossyScale().y, 0};
        const Vec2 a = Screen(o.position() - half), b = Screen(o.position() + half);
        return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    auto inside = [](Box in, Box out) {
        return in.x0 >= out.x0 - 0.5f && in.x1 <= out.x1 + 0.5f && in.y0 >= out.y0 - 0.5f &&
               in.y1 <= out.y1 + 0.5f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        Start(c.level);
        const float scale = hexfill::BoardAssets::Live()->scale;
        EXPECT_GE(scale, c.minScale);
        EXPECT_LE(scale, c.maxScale);
        const engine::RgbaImage shot = Capture(c.shot);

        const hexfill::Tile& cell = *board().slots().front().tile.get();
        const float cellWidth = cell.object()->lossyScale().x;
        const engine::Object* trayPanel = find("trayFrame");
        const engine::Object* boardPanel = find("boardFrame");
        ASSERT_NE(trayPanel, nullptr);
        ASSERT_NE(boardPanel, nullptr);
        const Box tray = boxOf(*trayPanel, trayPanel->rectSize());
        for (const auto& slot : hexfill::BoardAssets::Live()->bottomRegionBGTransform->children())
            EXPECT_TRUE(inside(boxOf(*slot, {hexfill::WIDTH, hexfill::HEIGHT}), tray)) << "a tray place";
        const Box panel = boxOf(*boardPanel, boardPanel->rectSize());
        for (const auto& s : board().slots())
            EXPECT_TRUE(inside(boxOf(*s.tile->object(), {hexfill::WIDTH, hexfill::HEIGHT}), panel));
        EXPECT_GT(panel.y0, tray.y1) << "the board's panel stays above the tray's";
        for (size_t i = 0; i < board().pieces.size(); ++i) {
            const hexfill::Tile& tile = *piece(i).tileCenter();
            EXPECT_NEAR(tile.object()->lossyScale().x, hexfill::TRAY_SCALE * cellWidth, 1e-5f);
            // The piece is drawn in its colour where its tile stands (its face lit a little there).
            EXPECT_TRUE(ColourNear(PixelAt(shot, Screen(FaceOf(tile))),
                                   hexfill::BoardAssets::Live()->tileSprites[size_t(piece(i).id)].tint,
                                   0.08f));
        }

        Piece& p = piece(0);
        DragTo(p, p.center);
        EXPECT_NEAR(p.object()->lossyScale().x, cellWidth, 1e-5f) << "lifted, it has the board's size";
        ReleaseAndLand();
        EXPECT_EQ(p.status, Piece::Status::OnBoard);
        CloseWindow();
        OpenWindow("hexfill-render");
    }
}

namespace {
namespace marks {

// How a player with a colour vision deficiency sees an sRGB colour: Machado, Oliveira and
// Fernandes (2009), full severity, on linear light.
using Matrix = std::array<std::array<float, 3>, 3>;
struct Vision {
    const char* name;
    Matrix m;
};
const Vision VISIONS[] = {
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f},
       {0.114503f, 0.786281f, 0.099216f},
       {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f},
       {0.280085f, 0.672501f, 0.047413f},
       {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f},
       {-0.078411f, 0.930809f, 0.147602f},
       {0.004733f, 0.691367f, 0.303900f}}}},
};

float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToSrgb(float c) {
    c = std::clamp(c, 0.f, 1.f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}
engine::RgbaImage Simulate(const engine::RgbaImage& in, const Matrix& m) {
    engine::RgbaImage out = in;
    for (size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        const float l[3] = {ToLinear(in.pixels[i] / 255.f), ToLinear(in.pixels[i + 1] / 255.f),
                            ToLinear(in.pixels[i + 2] / 255.f)};
        for (int c = 0; c < 3; ++c)
            out.pixels[i + size_t(c)] = uint8_t(std::lround(
                ToSrgb(m[size_t(c)][0] * l[0] + m[size_t(c)][1] * l[1] + m[size_t(c)][2] * l[2]) * 255));
    }
    return out;
}

// What a tile shows in the middle of its face: on a grid of samples, the ones clearly darker than
// the face around them. A mark is drawn a tone darker than its piece, so this is its shape.
constexpr int GRID = 24;
struct Mark {
    std::vector<bool> dark;
    int count = 0;
    engine::Color face;
};
Mark MarkOf(const engine::RgbaImage& image, Vec2 centre, float tileHeight) {
    auto at = [&](float u, float v) { return PixelAt(image, centre + Vec2{u * tileHeight, v * tileHeight}); };
    // The face below the mark and beside it.
    float lumas[] = {Luma(at(0, -0.33f)), Luma(at(-0.3f, -0.04f)), Luma(at(0.3f, -0.04f))};
    std::sort(std::begin(lumas), std::end(lumas));
    Mark m;
    m.face = at(0, -0.33f);
    for (int j = 0; j < GRID; ++j)
        for (int i = 0; i < GRID; ++i) {
            const float u = -0.22f + 0.44f * (float(i) + 0.5f) / GRID,
                        v = -0.04f - 0.22f + 0.44f * (float(j) + 0.5f) / GRID;
            const bool dark = Luma(at(u, v)) < lumas[1] * 0.8f;
            m.dark.push_back(dark);
            m.count += dark;
        }
    return m;
}
// The share of the two marks' samples where one is dark and the other not.
float Difference(const Mark& a, const Mark& b) {
    int either = 0, one = 0;
    for (size_t i = 0; i < a.dark.size(); ++i) {
        either += a.dark[i] || b.dark[i];
        one += a.dark[i] != b.dark[i];
    }
    return either ? float(one) / float(either) : 0;
}

// Sixteen upright pairs of cells on a board of eight columns and four rows; their tray places two
// rows of eight.
std::string SixteenPieces() {
    std::string positions, pieces;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 4; ++r) positions += std::to_string(c) + "," + std::to_string(r) + "|";
    for (int c = 0; c < 8; ++c)
        for (int r : {0, 2}) {
            const std::string col = std::to_string(c);
            pieces += col + "," + std::to_string(r) + "-" + col + "," + std::to_string(r + 1) + "-" +
                      std::to_string(2 * c) + "," + std::to_string(r == 0 ? 0 : 3) + "|";
        }
    return R"({"positions": ")" + positions + R"(", "pieces": ")" + pieces + R"("})";
}

}  // namespace marks
}  // namespace

// Every piece colour carries its mark: fifteen of sixteen pieces laid on the board, the frame seen
// through each colour vision deficiency, and every two of the pieces (neighbours here, and any two
// colours may be neighbours in some level) still differ by their marks, plainly visible on both: at
// least a quarter of the samples where either mark shows differ. Where two colours fall together
// for that eye (closer than 0.1 per channel on average), the mark is all that tells them apart:
// those pairs are counted and named in the output, held to the same test. The pause dialog's switch
// takes the marks off every piece at once.
TEST_F(OffscreenGame, ShapeMarksKeepTouchingPiecesApartForEveryColourVision) {
    CloseWindow();
    OpenWindow("hexfill-marks", 1080, 1920);
    const std::string level = marks::SixteenPieces();
    Start(level.c_str());
    ASSERT_EQ(board().pieces.size(), 16u);
    for (size_t i = 0; i + 1 < board().pieces.size(); ++i) {
        Piece& p = piece(i);
        DragTo(p, p.center);
        ReleaseAndLand();
        ASSERT_EQ(p.status, Piece::Status::OnBoard) << i;
    }
    Frames(2);
    Capture("shape_marks.png");
    const engine::RgbaImage shot =
        *hexfill::test::ReadPng(std::string(HEXFILL_SCREENSHOT_DIR) + "/shape_marks.png");

    // Every two of the laid pieces: these touch in one level or another.
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0; i + 1 < board().pieces.size(); ++i)
        for (size_t j = i + 1; j + 1 < board().pieces.size(); ++j) pairs.emplace_back(i, j);
    const float ppu = Screen({1, 0, 0}).x - Screen({0, 0, 0}).x;
    auto markOf = [&](const engine::RgbaImage& image, size_t i) {
        const hexfill::Tile& t = *piece(i).tileCenter();
        return marks::MarkOf(image, Screen(t.object()->position()),
                             hexfill::HEIGHT * t.object()->lossyScale().y * ppu);
    };
    for (const marks::Vision& vision : marks::VISIONS) {
        SCOPED_TRACE(vision.name);
        const engine::RgbaImage seen = marks::Simulate(shot, vision.m);
        hexfill::test::WritePng(seen,
                                std::string(HEXFILL_SCREENSHOT_DIR) + "/shape_marks_" + vision.name + ".png");
        std::vector<marks::Mark> seenMarks;
        for (size_t i = 0; i + 1 < board().pieces.size(); ++i) {
            seenMarks.push_back(markOf(seen, i));
            EXPECT_GE(seenMarks.back().count, int(0.04f * marks::GRID * marks::GRID))
                << "piece " << i << "'s mark shows";
        }
        std::string collapsed;
        int collapsedCount = 0;
        for (auto [i, j] : pairs) {
            const engine::Color a = seenMarks[i].face, b = seenMarks[j].face;
            if ((std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b)) / 3 < 0.1f) {
                ++collapsedCount;
                collapsed += " " + std::to_string(i) + "/" + std::to_string(j);
            }
            EXPECT_GE(marks::Difference(seenMarks[i], seenMarks[j]), 0.25f) << "pieces " << i << " and " << j;
        }
        std::cout << vision.name << ": " << collapsedCount << " of " << pairs.size()
                  << " pairs alike in colour, told apart by their marks:" << collapsed << "\n";
    }

    // Off in the pause dialog: the same cells show their plain faces.
    auto find = [](const std::string& name) -> engine::Object* {
        for (engine::Graphic* g : engine::SceneManager::FindObjectsOfType<engine::Graphic>())
            if (g->object()->name == name) return g->object();
        return nullptr;
    };
    auto tap = [&](engine::Object* o) {
        ASSERT_NE(o, nullptr);
        const Vec2 at = o->GetComponentInParent<engine::Canvas>()->WorldToScreen(o->position());
        Post(engine::PointerPhase::Down, at);
        Frames(1);
        Post(engine::PointerPhase::Up, at);
        Frames(30);
    };
    tap(find(hexfill::scenes::PAUSE_BUTTON));
    tap(find(hexfill::scenes::MARKS_TOGGLE));
    EXPECT_FALSE(hexfill::PieceMarks::IsEnabled());
    tap(find(hexfill::scenes::CLOSE_BUTTON));
    const engine::RgbaImage plain = Capture("shape_marks_off.png");
    for (size_t i = 0; i + 1 < board().pieces.size(); ++i)
        EXPECT_LT(markOf(plain, i).count, int(0.01f * marks::GRID * marks::GRID) + 1)
            << "piece " << i << " shows no mark";
}

TEST_F(OffscreenGame, FadesTheCompletedBoard) {
    Start(SMALL_LEVEL);
    for (size_t i = 0; i < board().pieces.size(); ++i) {
        Piece& p = piece(i);
        if (p.isRedundant) continue;
        DragTo(p, p.center);
        Post(engine::PointerPhase::Up, lastPointer);
        Frames(i + 1 < board().pieces.size() ? 40 : 14);
    }
    const engine::RgbaImage fading = Capture("play_complete.png");
    int opaque = 0, partly = 0;
    for (const hexfill::Tile* t : board().GetTileOnBoard()) {
        const float a = t->image()->color.a;
        opaque += a == 1;
        partly += a > 0 && a < 1;
    }
    EXPECT_GT(partly, 0) << "the fade runs tile by tile";
    EXPECT_GT(opaque, 0) << "the last tiles have not begun yet";
    // The completion dialog waits until the fade is over: the board shows its own cells first.
    auto allFaded = [&] {
        for (const hexfill::Tile* t : board().GetTileOnBoard())
            if (t->image()->color.a > 0) return false;
        return true;
    };
    for (int i = 0; i < 240 && !allFaded(); ++i) Frames(1);
    ASSERT_TRUE(allFaded());
    Frames(2);
    const engine::RgbaImage done = Capture("play_complete_end.png");
    // Every tile has faded: the board's own cells show through again.
    const GridCoord c = piece(0).center;
    EXPECT_LT(std::abs(Luma(PixelAt(done, Screen(CellWorld(c)))) - Luma(engine::Color::Rgb(0x3f4f74))),
              0.05f);
    (void)fading;
}

TEST_F(OffscreenGame, FadesToTheWorldListAndBack) {
    Start(BOARD_LEVEL);
    namespace palette = hexfill::scenes::palette;
    auto find = [](const std::string& path) -> engine::Object* {
        for (const auto& root : engine::SceneManager::GetActiveScene().roots())
            if (engine::Object* o = root->FindChild(path)) return o;
        return nullptr;
    };
    auto tap = [&](engine::Object* o) {
        ASSERT_NE(o, nullptr);
        Post(engine::PointerPhase::Down, Screen(o->position()));
        Frames(1);
        Post(engine::PointerPhase::Up, Screen(o->position()));
        Frames(1);
    };
    const Vec2 centre{270, 480};
    const engine::Color boardCell =
        PixelAt(Capture("flow_play.png"), Screen(CellWorld(board().slots().back().position)));

    tap(find("worldsButton"));
    Frames(10);
    // Half-way through the fade-out the cover lies over the board.
    const engine::Color midFade =
        PixelAt(Capture("flow_fading_out.png"), Screen(CellWorld(board().slots().back().position)));
    EXPECT_LT(Luma(midFade), Luma(boardCell) - 0.02f);
    for (int i = 0;
         i < 30 && engine::SceneManager::GetActiveScene().buildIndex() != hexfill::scenes::WORLD_SCENE; ++i)
        Frames(1);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), hexfill::scenes::WORLD_SCENE);
    // The new scene is built behind the full cover.
    EXPECT_TRUE(ColourNear(PixelAt(Capture("flow_world_covered.png"), centre), palette::UNDERLAY));

    Frames(30);
    const engine::RgbaImage world = Capture("flow_world.png");
    EXPECT_TRUE(ColourNear(PixelAt(world, {3, 3}), palette::BACKGROUND));
    engine::Object* back = find("backButton");
    ASSERT_NE(back, nullptr);
    // The button's face, left of its label.
    EXPECT_TRUE(
        ColourNear(PixelAt(world, Screen(back->position() - Vec3(0.85f, 0, 0))), palette::PANEL_EDGE));

    tap(back);
    Frames(60);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), hexfill::scenes::PLAY_SCENE);
    EXPECT_TRUE(ColourNear(
        PixelAt(Capture("flow_play_again.png"), Screen(CellWorld(board().slots().back().position))),
        boardCell));
}
