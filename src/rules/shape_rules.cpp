/*
 * Compares shapes in two ways and orders tiles for fading. IsSameShape moves a piece to the
 * sample's anchor and wants the same cells in the same order, checked by Compare2List. IsSameLook
 * first reduces both lists to the sorted form of ShapeLook, so listing order and repeated cells do
 * not count. FadeOrder sorts indices with TileComparer.
 */
#include "rules/shape_rules.h"

#include <algorithm>
#include <numeric>

#include "rules/hex_grid.h"

namespace hexfill {

bool Compare2List(std::span<const GridCoord> list1, std::span<const GridCoord> list2) {
    if (list1.size() != list2.size()) return false;
    // This form of std::equal reads list2 as far as list1 goes, so the length test must come
    // first.
    return std::equal(list1.begin(), list1.end(), list2.begin());
}

bool IsSameShape(std::span<const GridCoord> pieceTilePositions, GridCoord pieceAnchor, GridCoord sampleCenter,
                 std::span<const GridCoord> sampleDefaultPositions) {
    return Compare2List(GetMatchPositions(pieceTilePositions, pieceAnchor, sampleCenter),
                        sampleDefaultPositions);
}

bool IsSameShape(std::span<const GridCoord> pieceCells, std::span<const GridCoord> sampleCells) {
    if (pieceCells.empty() || sampleCells.empty()) return false;
    return IsSameShape(GetTilePositions(pieceCells), pieceCells.front(), sampleCells.front(), sampleCells);
}

std::vector<GridCoord> ShapeLook(std::span<const GridCoord> cells) {
    if (cells.empty()) return {};
    auto less = [](GridCoord a, GridCoord b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    // A move shifts every cell of a column alike and keeps the columns' order, so the least cell
    // stays the least: moving it to 0,0 gives every copy of the shape the same cells.
    std::vector<GridCoord> fromLeast(cells.begin(), cells.end());
    // MoveShape places a shape by its first cell, so the least must stand in front: (4,3), (4,2)
    // becomes (4,2), (4,3) and then (0,0), (0,1).
    std::iter_swap(fromLeast.begin(), std::min_element(fromLeast.begin(), fromLeast.end(), less));
    std::vector<GridCoord> look = MoveShape(fromLeast, {0, 0});
    std::sort(look.begin(), look.end(), less);
    look.erase(std::unique(look.begin(), look.end()), look.end());
    return look;
}

bool IsSameLook(std::span<const GridCoord> pieceCells, std::span<const GridCoord> sampleCells) {
    // Without this, two empty lists would have equal looks and count as a match.
    if (pieceCells.empty() || sampleCells.empty()) return false;
    return ShapeLook(pieceCells) == ShapeLook(sampleCells);
}

double TileComparer::F(GridCoord boardPosition) {
    const float sum = boardPosition.x + boardPosition.y;
    return static_cast<double>(sum);
}

int TileComparer::Compare(GridCoord x, GridCoord y) {
    const double fx = F(x);
    const double fy = F(y);
    if (fx < fy) return -1;
    if (fx == fy) return 0;
    return 1;
}

std::vector<std::size_t> FadeOrder(std::span<const GridCoord> boardPositions) {
    std::vector<std::size_t> order(boardPositions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // The strict test puts greater sums first and leaves ties to the stable sort: (1,1),
        // (2,3), (4,1) have sums 2, 5, 5 and give 1, 2, 0.
        return TileComparer::Compare(boardPositions[a], boardPositions[b]) > 0;
    });
    return order;
}

}  // namespace hexfill
