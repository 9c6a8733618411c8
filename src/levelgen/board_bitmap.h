#pragma once
// A board inside the generator's box as one bit per cell, a small mask of rows per column: the
// generator tries stones on the same board thousands of times, and a few shifts and masks answer
// whether a try leaves one group without thin arms, where walking the cells one by one took most of
// its time.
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

    // How many of the six neighbours of a cell in the box are held.
    int HeldAround(GridCoord cell) const;

    // The same answers as IsOneGroup and HasThinArm of board_shapes.h for the cells held.
    bool IsOneGroup() const;
    bool HasThinArm() const;

  private:
    // A margin of one empty column on each side and one empty row below and above, so that every
    // neighbour of a held cell has a place and shifts bring in nothing.
    static constexpr int COLUMNS = BOARD_BOX_COLUMNS + 2;
    using Rows = std::uint16_t;
    static_assert(BOARD_BOX_ROWS + 2 <= 16, "a column's rows and their margin fit in one mask");
    static Rows Bit(int row) { return static_cast<Rows>(1u << (row + 1)); }

    std::array<Rows, COLUMNS> on_{};  // entry column + 1: bit row + 1 for each cell held
    int count_ = 0;
};

}  // namespace hexfill
