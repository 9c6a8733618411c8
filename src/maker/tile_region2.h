#pragma once
// The level maker's board. Two grids of hexagon cells:
// - the top board: a block of labelled background cells that the designer switches on and off by
//   clicking them; the cells switched on are the level's board. Columns are bounded by size.y, rows
//   by size.x, and the cells are made column after column, rows upwards: the maker's slot order.
// - the bottom board: 17 x 7 tray cells at the tray scale, on which the level's pieces wait and are
//   dragged from tray place to tray place.
// It shares the play board's grid geometry and piece building, but never tests completion and never
// saves a placement.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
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

class TileRegion2 : public engine::Component {
  public:
    static constexpr int BOTTOM_COLUMNS = 17;
    static constexpr int BOTTOM_ROWS = 7;
    static constexpr float BOTTOM_CELL_ALPHA = 0.4f;

    static TileRegion2* instance();

    engine::Vec2 size{10, 15};  // rows in x, columns in y
    std::vector<engine::Handle<Piece2>> pieces;
    std::vector<engine::Handle<Piece2>> hintPieces;
    std::shared_ptr<LevelPrefs> levelPrefs;  // kept as the play board keeps it; the maker never uses it
    std::shared_ptr<GameLevel> gameLevel;    // the level being edited, shared with the controller

    // A table of cells by grid coordinate that remembers the order they were made in.
    struct Cell {
        GridCoord position;
        engine::Handle<Tile> tile;
    };
    const std::vector<Cell>& slots() const { return slots_; }
    const std::vector<Cell>& bottomSlots() const { return bottomSlots_; }
    Tile* SlotAt(GridCoord position) const;
    Tile* BottomSlotAt(GridCoord position) const;

    void LoadTopBoard();
    void LoadBottomBoard();
    void LoadPieces(const GameLevel& level);
    bool CheckMatch(Piece2* piece);
    bool ShowHint();

    static std::vector<GridCoord> GetMatchPositions(const Piece2& piece, GridCoord centerPosition);

  protected:
    void Awake() override;

  private:
    static BoardAssets& Assets();
    void ShowHint(Piece2* piece);
    Piece2* CreatePiece(const std::vector<GridCoord>& positions, engine::Object* parent);
    std::vector<Piece2*> FindSamePieces(Piece2* sample) const;
    bool IsHinted(const Piece2& piece) const;

    std::vector<Cell> slots_;
    std::unordered_map<GridCoord, size_t, GridCoordHash> slotIndex_;
    std::vector<Cell> bottomSlots_;
    std::unordered_map<GridCoord, size_t, GridCoordHash> bottomIndex_;
};

}  // namespace hexfill
