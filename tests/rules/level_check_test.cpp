#include "rules/level_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/level_limits.h"

namespace hexfill {
namespace {

using Lines = std::vector<std::string>;

const std::string NO_SOLUTION =
    "the level has no solution: no choice of its pieces covers every playable cell exactly once";

// A seven-cell flower with a stone beside it; two pieces fill it.
const std::string BOARD = "0,1|0,2|1,1|1,2|1,0|2,1|2,2|3,1,s|";
const std::string PIECES = "0,1-0,2-1,2-1,2|1,0-1,1-2,1-2,2-5,2|";

TEST(LevelCheck, SoundLevelHasNoProblem) {
    EXPECT_EQ(CheckLevel({BOARD, PIECES}), Lines{});
    // A redundant piece may lie anywhere off the board; its tray outline must still fit.
    EXPECT_EQ(CheckLevel({BOARD, PIECES + "4,4-5,4-10,2-r|"}), Lines{});
}

TEST(LevelCheck, ReportsEveryFaultOfTheSolution) {
    struct Case {
        const char* name;
        GameLevel level;
        Lines problems;
    };
    const std::vector<Case> cases = {
        {"uncovered cells",
         {BOARD, "0,1-0,2-1,2-1,2|"},
         {"no piece covers the cells (1,1) (1,0) (2,1) (2,2)", NO_SOLUTION}},
        {"overlap",
         {BOARD, "0,1-0,2-1,2-1,1-1,2|1,0-1,1-2,1-2,2-5,2|"},
         {"piece 0 and piece 1 both cover (1,1)", NO_SOLUTION}},
        {"stone",
         {BOARD, "0,1-0,2-1,2-1,2|1,0-1,1-2,1-2,2-3,1-5,2|"},
         {"piece 1 covers (3,1), which is a stone", NO_SOLUTION}},
        {"off the board",
         {BOARD, "0,1-0,2-1,2-0,3-1,2|1,0-1,1-2,1-2,2-5,2|"},
         {"piece 0 covers (0,3), which is not a board cell", NO_SOLUTION}},
        // The redundant piece completes what the designed one leaves open, so the level can be solved.
        {"redundant piece does not count",
         {BOARD, "0,1-0,2-1,2-1,2|1,0-1,1-2,1-2,2-5,2-r|"},
         {"no piece covers the cells (1,1) (1,0) (2,1) (2,2)"}},
        {"repeated cell",
         {BOARD, "0,1-0,2-1,2-0,1-1,2|1,0-1,1-2,1-2,2-5,2|"},
         {"piece 0 lists the cells (0,1) twice"}},
        {"empty board", {"", ""}, {"the board has no playable cell"}},
        {"bad positions",
         {"0,0|0,x|", PIECES},
         {"positions entry 1 \"0,x\": coordinate \"0,x\": row \"x\" is not a 32-bit integer"}},
        {"bad pieces",
         {BOARD, "0,0-R|"},
         {"pieces entry 0 \"0,0-R\": coordinate \"R\" has fewer than two fields"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckLevel(c.level), c.problems) << c.name;
    }
}

TEST(LevelCheck, ReportsTrayOutlinesOutsideTheTrayOrOverlapping) {
    struct Case {
        const char* name;
        std::string pieces;
        Lines problems;
    };
    const std::vector<Case> cases = {
        // Piece 0's outline at (1,2) is (1,2) (1,3) (2,4); piece 1's at (1,3) is (1,3) (1,4) (2,4) (2,5).
        {"overlap",
         "0,1-0,2-1,2-1,2|1,0-1,1-2,1-2,2-1,3|",
         {"the tray outline of piece 1 overlaps that of piece 0 at (1,3) (2,4)"}},
        {"right edge",
         "0,1-0,2-1,2-17,2|1,0-1,1-2,1-2,2-5,2|",
         {"piece 0 at tray place (17,2) leaves the tray (columns 0..17, rows 0..6) at (18,4)"}},
        {"top edge",
         "0,1-0,2-1,2-1,5|1,0-1,1-2,1-2,2-5,2|",
         {"piece 0 at tray place (1,5) leaves the tray (columns 0..17, rows 0..6) at (2,7)"}},
        {"bottom edge",
         "0,1-0,2-1,2-1,2|1,0-1,1-2,1-2,2-5,2|4,4-5,3-2,0-r|",
         {"piece 2 at tray place (2,0) leaves the tray (columns 0..17, rows 0..6) at (3,-1)"}},
        {"touching outlines are allowed", "0,1-0,2-1,2-1,2|1,0-1,1-2,1-2,2-2,2|", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckLevel({BOARD, c.pieces}), c.problems) << c.name;
    }
}

// A row of cells (0,0) to (n-1,0), which touch one another, and one piece that covers them all.
GameLevel Row(int n) {
    GameLevel level;
    for (int c = 0; c < n; ++c) {
        level.positions += std::to_string(c) + ",0|";
        level.pieces += std::to_string(c) + ",0-";
    }
    level.pieces += "0,0|";
    return level;
}

// A column of cells (0,0) to (0,n-1), each covered by a piece of its own.
GameLevel Column(int n) {
    GameLevel level;
    for (int r = 0; r < n; ++r) {
        level.positions += "0," + std::to_string(r) + "|";
        level.pieces += "0," + std::to_string(r) + "-" + std::to_string(r) + ",0|";
    }
    return level;
}

// n one-cell pieces on a board of n cells, three rows high, each with a tray place of its own.
GameLevel SinglePieces(int n) {
    GameLevel level;
    for (int i = 0; i < n; ++i) {
        const std::string cell = std::to_string(i / 3) + "," + std::to_string(i % 3);
        level.positions += cell + "|";
        level.pieces += cell + "-" + std::to_string(i % 18) + "," + std::to_string(i / 18 * 2) + "|";
    }
    return level;
}

TEST(LevelCheck, ReportsWhatThePlayScreenCannotShow) {
    struct Case {
        const char* name;
        GameLevel level;
        Lines problems;
    };
    const std::vector<Case> cases = {
        {"fifteen columns fit", Row(15), {}},
        {"sixteen columns do not",
         Row(16),
         {"the board is 1029 x 110 board units; the play screen shows at most 1008 x 808"}},
        {"eleven rows fit", Column(11), {}},
        {"twelve rows do not",
         Column(12),
         {"the board is 84 x 873 board units; the play screen shows at most 1008 x 808"}},
        // Far from the origin the board area holds the margin to the origin as well.
        {"far from the origin",
         {"30,0|", "30,0-0,0|"},
         {"the board is 3864 x 73 board units; the play screen shows at most 1008 x 808"}},
        {"sixteen pieces have colours", SinglePieces(16), {}},
        {"seventeen do not", SinglePieces(17), {"the level has 17 pieces; the game has colours for 16"}},
        {"stone on a playable cell",
         {BOARD + "1,1,s|2,2,x|1,1,s|", PIECES},
         {"stones stand on the playable cells (1,1) (2,2)"}},
        {"cells that do not touch",
         {BOARD, "0,1-0,2-2,2-1,2|1,0-1,1-2,1-1,2-5,2|"},
         {"the cells of piece 0 do not all touch: (2,2) are apart from the anchor (0,1)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckLevel(c.level), c.problems) << c.name;
    }
}

TEST(LevelCheck, StopsAtTheLimits) {
    // Too many board cells: nothing else is reported, not even the uncovered cells.
    GameLevel big;
    for (std::size_t i = 0; i <= MAX_BOARD_CELLS; ++i) big.positions += std::to_string(i) + ",0|";
    EXPECT_EQ(CheckLevel(big), Lines{"the board has 2001 cells and stones; at most 2000 are allowed"});
    GameLevel manyCells = {"0,0|", ""};
    for (int p = 0; p < 2; ++p) {
        for (std::size_t i = 0; i < MAX_PIECE_CELLS / 2 + 1; ++i) manyCells.pieces += "0,0-";
        manyCells.pieces += "0,0|";
    }
    EXPECT_EQ(CheckLevel(manyCells), Lines{"the pieces have 4002 cells in all; at most 4000 are allowed"});
}

TEST(LevelCheck, ReportsTrayOverlapsOncePerPiece) {
    // Five copies of one piece on one tray place: each later copy gets one line.
    std::string pieces;
    for (int i = 0; i < 5; ++i) pieces += "0,1-0,2-1,2-1,2|";
    const Lines problems = CheckLevel({"0,1|0,2|1,2|", pieces});
    const std::string outline = " at (1,2) (1,3) (2,4)";
    EXPECT_EQ(problems, (Lines{"piece 0 and piece 1 both cover (0,1)", "piece 0 and piece 1 both cover (0,2)",
                               "piece 0 and piece 1 both cover (1,2)", "piece 0 and piece 2 both cover (0,1)",
                               "piece 0 and piece 2 both cover (0,2)", "piece 0 and piece 2 both cover (1,2)",
                               "piece 0 and piece 3 both cover (0,1)", "piece 0 and piece 3 both cover (0,2)",
                               "piece 0 and piece 3 both cover (1,2)", "piece 0 and piece 4 both cover (0,1)",
                               "piece 0 and piece 4 both cover (0,2)", "piece 0 and piece 4 both cover (1,2)",
                               "the tray outline of piece 1 overlaps that of piece 0" + outline,
                               "the tray outline of piece 2 overlaps that of piece 0" + outline,
                               "the tray outline of piece 3 overlaps that of piece 0" + outline,
                               "the tray outline of piece 4 overlaps that of piece 0" + outline}));
    // Where the shared cells belong to different pieces, the line names each of them.
    // Piece 0's outline holds (2,4), piece 1's (5,3); the redundant piece 2 reaches both.
    EXPECT_EQ(CheckLevel({BOARD, PIECES + "2,4-3,4-4,4-5,3-2,4-r|"}),
              Lines{"the tray outline of piece 2 overlaps that of pieces 0 and 1 at (2,4) (5,3)"});
}

}  // namespace
}  // namespace hexfill
