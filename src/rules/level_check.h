#pragma once
// Checks a shipped level for the faults that would make it unplayable or unreadable in the tray.
#include <string>
#include <vector>

#include "rules/game_level.h"

namespace hexfill {

// The tray grid that the tray area is laid out for: columns 0..17, rows 0..6.
inline constexpr int TRAY_COLUMNS = 18;
inline constexpr int TRAY_ROWS = 7;

// One line per problem, empty when the level is sound:
// - either layout string does not parse;
// - the board has no playable cell;
// - the solution (the cells of the pieces that are not redundant) does not cover every playable cell
//   exactly once and nothing else: a cell covered twice, a stone or a cell off the board covered, or
//   a playable cell left uncovered;
// - a piece lists the same cell twice;
// - a piece's outline at its tray place leaves the tray grid or overlaps another piece's outline.
std::vector<std::string> CheckLevel(const GameLevel& level);

}  // namespace hexfill
