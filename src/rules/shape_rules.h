#pragma once
// Comparing shapes for hints, and the order in which a completed board fades.
#include <cstddef>
#include <span>
#include <vector>

#include "rules/grid_coord.h"

namespace hexfill {

// Same length and equal entry by entry, in order.
bool Compare2List(std::span<const GridCoord> list1, std::span<const GridCoord> list2);

// A piece (its offsets and its own anchor cell) has the shape of a sample when, moved to the sample's
// anchor, it covers the sample's solution cells in the same order. Cell order is part of the shape.
bool IsSameShape(std::span<const GridCoord> pieceTilePositions, GridCoord pieceAnchor, GridCoord sampleCenter,
                 std::span<const GridCoord> sampleDefaultPositions);
// The same for two pieces given by their solution cells (first cell = anchor). Empty lists never match.
bool IsSameShape(std::span<const GridCoord> pieceCells, std::span<const GridCoord> sampleCells);

// What a piece looks like on the board: its distinct cells, moved so that the least of them (by
// column, then row) lies on 0,0, in that order. Two pieces look the same when one moved onto the
// other covers the same cells, whatever order each lists them in; a player cannot tell them apart
// once they lie. (Hints keep cell order: see IsSameShape.) No cells give no look.
std::vector<GridCoord> ShapeLook(std::span<const GridCoord> cells);
bool IsSameLook(std::span<const GridCoord> pieceCells, std::span<const GridCoord> sampleCells);

// Orders tiles for the completion fade by the sum of their board column and row.
struct TileComparer {
    // The sum is taken in float and then widened, so ties are exactly the tiles with equal float sums.
    static double F(GridCoord boardPosition);
    static int Compare(GridCoord x, GridCoord y);
};

// The order in which tiles fade: indices into boardPositions, greatest sum first; equal sums keep their
// order in the list (a stable sort).
std::vector<std::size_t> FadeOrder(std::span<const GridCoord> boardPositions);

}  // namespace hexfill
