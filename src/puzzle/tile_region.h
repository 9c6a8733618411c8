#pragma once
// The board: its cells, underlays and stones, the pieces and their tray places, the match search
// while a piece is dragged, completion with the saved placement, and hints.
//
// The board's own object is the board area: its origin is the lower left corner, and the cell,
// piece and hint containers share its local space, so a cell's local position places a piece or a
// hint exactly on that cell. The tray containers share the tray's space the same way.
#include <memory>
#include <vector>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/routine.h"
#include "platform/engine/values/math.h"
#include "puzzle/cell_table.h"
#include "rules/game_level.h"
#include "rules/grid_coord.h"
#include "rules/hex_grid.h"
#include "rules/level_prefs.h"

namespace engine {
class Object;
}

namespace hexfill {

class BoardAssets;
class PieceBuilder;
class Tile;
class Piece;

class TileRegion : public engine::Component {
  public:
    static TileRegion* Live();

    // The grid of tray cells drawn for designers: the development grid over the tray, and the maker's
    // bottom board on which pieces are given their tray places. It is not the tray's limit: a tray
    // place may lie one column beyond it, where the random levels can put a piece.
    static constexpr int TRAY_GRID_COLUMNS = 17;
    static constexpr int TRAY_GRID_ROWS = 7;

    engine::Vec2 size{17, 7};  // extent of the development grid (rows, columns)
    std::vector<engine::Handle<Piece>> pieces;
    std::vector<engine::Handle<Piece>> hintPieces;
    std::shared_ptr<LevelPrefs> levelPrefs;
    float regionWidth = 0;
    float regionHeight = 0;

    // The playable cells in the order of `positions`.
    using Slot = CellTable::Cell;
    const std::vector<Slot>& slots() const { return slots_.cells(); }
    Tile* SlotAt(GridCoord position) const { return slots_.At(position); }

    void Load(const GameLevel& gameLevel);
    void LoadPieces(const GameLevel& gameLevel);
    Piece* CreatePiece(const std::vector<GridCoord>& positions, engine::Object* parent);
    engine::Vec3 GetBotPosition(GridCoord bottomPosition) const;

    static engine::Vec3 GetLocalPosition(int col, int row) { return hexfill::GetLocalPosition(col, row); }
    static engine::Vec3 GetLocalPosition(GridCoord p) { return hexfill::GetLocalPosition(p); }
    static std::vector<GridCoord> GetMatchPositions(const Piece& piece, GridCoord centerPosition);

    // Dragging.
    bool CheckMatch(Piece* piece);
    void ClearCovers(Piece* piece);

    // Completion.
    void CheckGameComplete();
    std::vector<Tile*> GetTileOnBoard() const;
    void SavePrefs();
    engine::Routine FadeTiles(std::vector<engine::Handle<Tile>> fadedTiles);
    engine::Routine PlayFadeSound();

    // Hints.
    bool CanShowHint();
    bool ShowHint();
    bool CanShowHint(Piece* piece);
    bool ShowHint(Piece* piece);
    std::vector<Piece*> FindSamePieces(Piece* sample) const;
    static bool Compare2List(const std::vector<GridCoord>& list1, const std::vector<GridCoord>& list2);

    // Development aids: labelled grids over the board and the tray (tile_region_grids.cpp).
    void Testing();
    void Testing2();

  protected:
    void Awake() override;

  private:
    static BoardAssets& Assets();
    static PieceBuilder Builder();
    static engine::Object* Container(const engine::Handle<engine::Object>& h, const char* name);
    static Tile* MakeTile(const engine::Template<Tile>& tmpl, engine::Object* parent, float scale,
                          engine::Vec3 local, GridCoord position);

    bool HintPass(bool create);
    bool HintFor(Piece* piece, bool create);
    void MakeHintPiece(const Piece& advised, const Piece& home);

    CellTable slots_;
};

}  // namespace hexfill
