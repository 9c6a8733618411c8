#pragma once
// Board outlines for generated levels: figures (blobs, rings, hearts, stars, letters, ...) laid on
// the hex grid at every size that gives a sound board, so that a level of any cell count can pick a
// pleasing outline.
//
// Everything here is whole-number arithmetic: the same outlines come out on every machine and
// compiler, which the generated level pack relies on to be reproducible byte for byte.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/grid_coord.h"

namespace hexfill {

// The box a generated board stays in: columns 0..11 and rows 0..8 keep it well inside the play
// screen's board room, with space around it.
inline constexpr int BOARD_BOX_COLUMNS = 12;
inline constexpr int BOARD_BOX_ROWS = 9;

struct BoardShape {
    std::string family;            // the figure it was drawn from: "heart", "ring", "letter T", ...
    std::vector<GridCoord> cells;  // by column, then row (the maker's slot order); leftmost column 0,
                                   // lowest row 0
    // Twice the column of a vertical mirror line through cell centres that maps the board onto
    // itself, when there is one.
    std::optional<int> mirrorAxis2;
};

// Every distinct board that the figures give with minCells to maxCells cells inside the box: in one
// piece, with no thin arms (see HasThinArm), and, from a dozen cells on, no long arms either: every
// cell within two steps of a cell whose six neighbours are all on the board, so that bands two
// cells wide stay short. In a fixed order.
std::vector<BoardShape> BoardShapeLibrary(int minCells, int maxCells);

// Whether some cell of the set is in no triangle of three cells of the set that all touch each
// other: such a cell is the end of a one-cell-wide arm or strand, which reads badly and fills
// awkwardly.
bool HasThinArm(std::span<const GridCoord> cells);

// Whether the cells form one group of touching cells (an empty set does not).
bool IsOneGroup(std::span<const GridCoord> cells);

// Steps from one cell to another through touching cells, and the most between two cells of a set.
int CellDistance(GridCoord a, GridCoord b);
int Diameter(std::span<const GridCoord> cells);

// The mirror image of a cell in the vertical line through column axis2 / 2 (axis2 even: a line
// through cell centres, which maps the grid onto itself).
GridCoord MirrorCell(GridCoord cell, int axis2);

// Twice the column of a vertical mirror line through cell centres that maps the set onto itself.
std::optional<int> FindMirrorAxis(std::span<const GridCoord> cells);

// Cells sorted by column, then row.
void SortSlotOrder(std::vector<GridCoord>& cells);

}  // namespace hexfill
