#pragma once
// The level maker's board. Two grids of hexagon cells:
// - the top board: a block of labelled background cells that the designer switches on and off by
//   clicking them; the cells switched on are the level's board. Columns are bounded by size.y, rows
//   by size.x, and the cells are made column after column, rows upwards: the maker's slot order.
// - the bottom board: 17 x 7 tray cells at the tray scale, on which the level's pieces wait and are
//   dragged from tray place to tray place.
// It builds its pieces, searches where a dragged piece lands and chooses its hints by the play
// board's own rules, but never tests completion and never saves a placement.
#include <memory>
#include <vector>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/values/math.h"
#include "puzzle/cell_table.h"
#include "puzzle/tile_region.h"
#include "rules/game_level.h"
#include "rules/grid_coord.h"
#include "rules/level_prefs.h"

namespace engine {
class Object;
}

namespace hexfill {

class Tile;
class Piece2;
class BoardAssets;
class PieceBuilder;

class TileRegion2 : public engine::Component {
  public:
    static constexpr int BOTTOM_COLUMNS = TileRegion::TRAY_GRID_COLUMNS;
    static constexpr int BOTTOM_ROWS = TileRegion::TRAY_GRID_ROWS;
    static constexpr float BOTTOM_CELL_ALPHA = 0.4f;
    // Nearer than this (world units) to a bottom cell, a dropped piece snaps onto the bottom board.
    // Its cells stand at the tray scale, about half as far apart as the board's, so the reach is
    // about half the play board's: a drop never snaps to a cell beyond the one under it.
    static constexpr float BOTTOM_SNAP_DISTANCE = 0.2f;

    static TileRegion2* Live();

    engine::Vec2 size{10, 15};  // rows in x, columns in y
    std::vector<engine::Handle<Piece2>> pieces;
    std::vector<engine::Handle<Piece2>> hintPieces;
    std::shared_ptr<LevelPrefs> levelPrefs;  // kept as the play board keeps it; the maker never uses it
    std::shared_ptr<GameLevel> gameLevel;    // the level being edited, shared with the controller

    using Cell = CellTable::Cell;
    const std::vector<Cell>& slots() const { return slots_.cells(); }
    const std::vector<Cell>& bottomSlots() const { return bottomSlots_.cells(); }
    Tile* SlotAt(GridCoord position) const { return slots_.At(position); }
    Tile* BottomSlotAt(GridCoord position) const { return bottomSlots_.At(position); }

    void LoadTopBoard();
    void LoadBottomBoard();
    void LoadPieces(const GameLevel& level);
    bool CheckMatch(Piece2* piece);
    // Hints as in play, except that redundant pieces are advised and shown like the others.
    bool ShowHint();

  protected:
    void Awake() override;

  private:
    static BoardAssets& Assets();
    static PieceBuilder Builder();

    CellTable slots_;
    CellTable bottomSlots_;
};

}  // namespace hexfill
