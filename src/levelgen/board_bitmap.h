#pragma once
// A board inside the generator's box as one flag per cell: the generator tries stones on the same
// board thousands of times, and asking a flat array whether a cell is on the board costs nothing
// next to building a tree of cells for every try.
#include <array>
#include <cstdint>
#include <span>

#include "levelgen/board_shapes.h"
#include "rules/grid_coord.h"

namespace hexfill {

class BoardBitmap {
  public:
    // False when some cell lies outside the box (columns 0 .. BOARD_BOX_COLUMNS - 1, rows 0 ..
    // BOARD_BOX_ROWS - 1): such a set cannot be held, and the map is then empty.
    static bool Fits(std::span<const GridCoord> cells);
    explicit BoardBitmap(std::span<const GridCoord> cells);

    // A cell outside the box is not held and is not removed.
    bool Contains(GridCoord cell) const;
    void Remove(GridCoord cell);

    // The same answers as IsOneGroup and HasThinArm of board_shapes.h for the cells held.
    bool IsOneGroup() const;
    bool HasThinArm() const;

  private:
    // A margin of one cell all round, so that every neighbour of a held cell has a slot.
    static constexpr int COLUMNS = BOARD_BOX_COLUMNS + 2;
    static constexpr int ROWS = BOARD_BOX_ROWS + 2;
    static int Slot(int column, int row) { return (column + 1) * ROWS + row + 1; }

    std::array<std::uint8_t, COLUMNS * ROWS> on_{};
    int count_ = 0;
};

}  // namespace hexfill
