#pragma once
// The level the board benchmarks play: 200 playable cells cut into 30 connected pieces.
//
// The board is 16 columns: 15 full columns of rows 0..12 and a last column of rows 8..12. It is not
// the 20 x 10 block one might try first because a 20-column board overhangs the 1080-wide reference
// screen, and the draw list would skip the cells off the screen; this one is drawn whole.
//
// The cells are walked in a snake (up the even columns, down the odd ones; each step of the walk
// goes to a touching cell) and cut into runs of 7, 7, 6, 7, 7, 6, ...: 20 pieces of 7 cells and 10
// of 6, each one connected, together covering every cell once. Tray places are a 6 x 5 grid of tray
// columns 0, 3, ..., 15 and rows 0..4: pieces this size overlap there, which the board does not mind.
#include <string>
#include <vector>

#include "rules/game_level.h"
#include "rules/grid_coord.h"

namespace hexfill::bench {

inline constexpr int BENCH_CELLS = 200;
inline constexpr int BENCH_PIECES = 30;

struct BenchLevel {
    GameLevel level;
    std::vector<GridCoord> cells;                // playable cells, in `positions` order
    std::vector<std::vector<GridCoord>> pieces;  // each piece's solution cells, anchor first
};

const BenchLevel& TheBenchLevel();

// Empty when the level is what the header says (counts, an exact cover, connected pieces, strings that
// parse back to the same cells); otherwise what is wrong.
std::string CheckBenchLevel(const BenchLevel& level);

}  // namespace hexfill::bench
