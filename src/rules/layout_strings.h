#pragma once
// Reading and writing the two level layout strings: `positions` (board cells and stones) and `pieces`
// (each piece's solution cells, tray place and redundancy mark).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rules/grid_coord.h"

namespace hexfill {

// One entry of `positions`: a playable cell ("c,r") or a stone ("c,r," followed by anything).
struct PositionEntry {
    GridCoord coord;
    bool isStone = false;
    friend bool operator==(const PositionEntry&, const PositionEntry&) = default;
};

// One entry of `pieces`. The first cell is the anchor; cell order matters for same-shape tests.
struct PieceEntry {
    int id = 0;                    // entry number, counting only non-empty entries
    std::vector<GridCoord> cells;  // board cells covered in the solution, in order
    GridCoord bottomPosition;      // tray place, on the tray grid
    bool isRedundant = false;      // the solution does not need this piece
    friend bool operator==(const PieceEntry&, const PieceEntry&) = default;
};

// All entries of `positions` in order. Throws LayoutFormatError naming the first faulty entry: a bad
// coordinate, or a playable cell that an earlier entry already holds (stones may repeat).
std::vector<PositionEntry> ParsePositions(std::string_view positions);

// All entries of `pieces` in order, numbered from 0. Throws LayoutFormatError naming the first faulty
// entry: a bad coordinate, or fewer than one cell plus a tray place.
std::vector<PieceEntry> ParsePieces(std::string_view pieces);

// Single entries, for callers that build as they read and stop at the faulty entry. `index` is the
// entry's position in its list (for a piece, its id). They do not test for repeated cells.
PositionEntry ParsePositionEntry(std::string_view entry, std::size_t index);
PieceEntry ParsePieceEntry(std::string_view entry, int id);

// The board as the maker writes it: "c,r|" for every cell, in the given order.
std::string WritePositions(const std::vector<GridCoord>& cells);
// Cells and stones in the given order; a stone is written "c,r,s|".
std::string WritePositionEntries(const std::vector<PositionEntry>& entries);

// "c,r-" for every cell in order: the cell part of a piece entry.
std::string WritePieceText(const std::vector<GridCoord>& cells);
// One whole piece entry: its cells, its tray place, "-r" when redundant, then "|".
std::string WritePieceEntry(const std::vector<GridCoord>& cells, GridCoord bottomPosition, bool isRedundant);
// Every piece in the given order (ids are implied by the order).
std::string WritePieces(const std::vector<PieceEntry>& pieces);

}  // namespace hexfill
