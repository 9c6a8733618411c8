#pragma once
// Checks a shipped level for the faults that would make it unplayable or unreadable in the tray.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/game_level.h"

namespace hexfill {

// How far the check searches for another solution of a level whose designed solution is faulty
// (pieces tried on the board): far beyond what any real level needs, and a fraction of a second.
inline constexpr std::uint64_t CHECK_SEARCH_NODES = 2'000'000;

// The tray grid that the tray area is laid out for: columns 0..17, rows 0..6.
inline constexpr int TRAY_COLUMNS = 18;
inline constexpr int TRAY_ROWS = 7;

// One line per problem, empty when the level is sound:
// - the level goes beyond the level limits (then that is the only line: nothing more is read);
// - either layout string does not parse;
// - a stone stands on a playable cell;
// - the board is larger than the play screen shows;
// - the level has more pieces than there are piece colours;
// - a piece lists the same cell twice, or its cells do not all touch;
// - the board has no playable cell;
// - the solution (the cells of the pieces that are not redundant) does not cover every playable cell
//   exactly once and nothing else: a cell covered twice, a stone or a cell off the board covered, or
//   a playable cell left uncovered;
// - when that solution is faulty and the board has cells: no choice of the pieces solves the level
//   at all (see level_solver.h), or the search for one ended at CHECK_SEARCH_NODES;
// - a piece's outline at its tray place leaves the tray grid, or reaches cells that the outline of an
//   earlier piece holds (one line for that piece, naming for each such cell the first piece there).
// The work and the number of lines grow with the size of the level, never with its square, but for
// that bounded search.
// `cancel`, when set, stops the solver's search soon once it reads true (the answer is then not to
// be used): for a check on another thread whose level has changed since.
std::vector<std::string> CheckLevel(const GameLevel& level, const std::atomic<bool>* cancel = nullptr);

}  // namespace hexfill
