#pragma once
// The cells a piece can be dropped on, by grid coordinate, in the order they were made: the play
// board's playable cells, in the order of its positions string, or the maker's bottom board. It
// holds the one match search of both: where a dragged piece would land if let go now.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/engine/objects/handle.h"
#include "rules/grid_coord.h"

namespace hexfill {

class Tile;
class Piece;

class CellTable {
  public:
    struct Cell {
        GridCoord position;
        engine::Handle<Tile> tile;
    };

    // The cells in the order they were added.
    const std::vector<Cell>& cells() const { return cells_; }
    bool Contains(GridCoord position) const { return index_.count(position) != 0; }
    Tile* At(GridCoord position) const;
    void Add(GridCoord position, Tile& tile);

    // Finds the free cell nearest to the piece's anchor tile, strictly nearer than `reach` (world
    // units; the first listed of equally near cells), and fills the piece's `matches` with the cells
    // its shape covers from there, in tile order. Only that nearest cell is tried: a piece that does
    // not fit there does not fall back to another, and `matches` keeps the cells found before the
    // first one missing or covered. True when the whole piece fits; the piece's match highlight is
    // cleared first and drawn only then.
    bool CheckMatch(Piece& piece, float reach) const;

  private:
    std::vector<Cell> cells_;
    std::unordered_map<GridCoord, std::size_t, GridCoordHash> index_;
};

}  // namespace hexfill
