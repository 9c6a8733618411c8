#pragma once
// The level maker's real scene in the headless runner, on a landscape screen like the maker's window,
// with a store and a copy of the assets folder of its own, driven by taps and drags at screen
// positions as a designer would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "maker/make_level_controller.h"
#include "maker/piece2.h"
#include "maker/tile_region2.h"
#include "platform/headless/headless_runner.h"
#include "rules/game_level.h"
#include "rules/grid_coord.h"

namespace hexfill::testing {

class MakerFixture : public ::testing::Test {
  protected:
    engine::HeadlessRunner runner;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::filesystem::path levelsDir;  // where "write file" writes

    void SetUp() override;
    void TearDown() override;

    // Writes a level file for the maker to find at World_world/Level_level.
    void WriteMakerLevel(int world, int level, const GameLevel& content);
    // Builds the maker's scene; `beforeStart` runs after the scene is built and before it starts.
    void Open(const std::function<void()>& beforeStart = {});
    // Steps until the maker scene has been loaded again and started on this level.
    void AwaitReload(int level);

    MakeLevelController& controller() const { return *MakeLevelController::Live(); }
    TileRegion2& board() const { return *TileRegion2::Live(); }
    Piece2& piece(int id) const { return *board().pieces.at(size_t(id)).get(); }
    Tile& cell(GridCoord at) const;
    engine::Object* Find(const std::string& name) const;

    void ClickCell(GridCoord at);
    void Press(const char* buttonLabel);
    // Drags a maker piece so its anchor ends at a world point, releases it, and lets it land.
    void DragAnchorTo(int id, engine::Vec3 world);
    engine::Vec3 WorldOfBottomCell(GridCoord at) const;
    // The status line once the level check has answered, and the line as it stands this frame.
    std::string StatusLine();
    std::string ShownStatusLine() const;
};

}  // namespace hexfill::testing
