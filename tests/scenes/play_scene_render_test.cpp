// The play scene drawn by the real SDL front end under the offscreen driver: a player's drag and a
// completed board, checked pixel by pixel and kept as PNGs in the build's screenshots folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/headless/headless_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/store/key_value_store.h"
#include "puzzle/board_assets.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/play_screen.h"
#include "scenes/game_setup.h"
#include "scenes/scene_kit.h"
#include "scenes/scene_table.h"
#include "support/pixels.h"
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
    EXPECT_TRUE(ColourNear(PixelAt(drag, Screen(p.tileCenter()->object()->position())), colour));

    ReleaseAndLand();
    EXPECT_EQ(p.status, Piece::Status::OnBoard);
    EXPECT_TRUE(ColourNear(PixelAt(Capture("play_landed.png"), Screen(CellWorld(p.center))), colour));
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
            EXPECT_TRUE(ColourNear(PixelAt(shot, Screen(tile.object()->position())),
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
