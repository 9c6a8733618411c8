#pragma once
// A board in a real scene, driven headless with pointer events at screen positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/objects/component.h"
#include "platform/headless/headless_runner.h"
#include "puzzle/board_owner.h"
#include "rules/grid_coord.h"
#include "rules/level_prefs.h"

namespace hexfill {
class TileRegion;
class Piece;
class Tile;
}  // namespace hexfill

namespace hexfill::testing {

// Stands in for the play controller: keeps the placement record and counts completions.
class TestOwner : public engine::Component, public BoardOwner {
  public:
    std::shared_ptr<LevelPrefs> prefs = std::make_shared<LevelPrefs>();
    int completions = 0;
    int lastNumTile = -1;
    std::shared_ptr<LevelPrefs> levelPrefs() override { return prefs; }
    Pooler* pooler() override;
    void OnComplete(int numTile) override;

  protected:
    void Awake() override { BoardOwner::SetCurrent(this); }
    void OnDestroy() override;
};

class BoardFixture : public ::testing::Test {
  protected:
    engine::HeadlessRunner runner;
    std::filesystem::path dataDir;
    TestOwner* owner = nullptr;

    void SetUp() override;
    void TearDown() override;

    // Builds the scene and loads the level into the board (with owner->prefs as its saved placement).
    void Open(const std::string& positions, const std::string& pieces, const LevelPrefs& saved = {});

    TileRegion& board() const;
    Piece& piece(int id) const;
    Tile& cell(GridCoord at) const;
    engine::Vec2 ScreenOf(engine::Vec3 world) const { return runner.ScreenOfWorld(world); }
    engine::Vec3 WorldOfCell(GridCoord at) const;

    // Presses on the piece's anchor tile and waits for the lift to end.
    void Press(int id);
    // While pressed: moves the pointer so the piece's anchor stands at a world point.
    void MoveAnchorTo(engine::Vec3 world);
    void Release();
    // Press, drag the anchor onto a cell (plus an offset in world units), release, and let every
    // flight end.
    void DropOn(int id, GridCoord at, engine::Vec3 offset = {});
    void Settle(int frames = 90) { runner.Step(frames); }
    // Steps until no piece is in flight.
    void SettleFlights();
    int Moves() const;
};

}  // namespace hexfill::testing
