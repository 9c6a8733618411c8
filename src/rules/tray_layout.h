#pragma once
// Arranging a level's pieces in the tray: every outline inside the tray grid (columns 0..17, rows
// 0..6), no two outlines on a common cell, and, wherever the tray has room, a free cell between any
// two of them, so that each piece reads on its own.
#include <optional>
#include <vector>

#include "rules/grid_coord.h"

namespace hexfill {

struct TrayLayout {
    std::vector<GridCoord> places;  // the tray place (anchor) of each piece, in piece order
    bool touching = false;          // some outlines touch: the tray had no room for a gap
};

// Each piece is given by its cells, the first being its anchor (as in a pieces string). Pieces are
// laid out in reading order where they fit: one row across the tray, or two rows (the earlier pieces
// in the upper one), with the spare columns shared out between them; crowded trays are filled
// column by column instead. Nothing when the pieces do not fit the tray at all.
std::optional<TrayLayout> LayOutTray(const std::vector<std::vector<GridCoord>>& pieces);

}  // namespace hexfill
