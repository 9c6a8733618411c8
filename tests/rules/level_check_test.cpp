#include "rules/level_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexfill {
namespace {

using Lines = std::vector<std::string>;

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
         {"no piece covers the cells (1,1) (1,0) (2,1) (2,2)"}},
        {"overlap",
         {BOARD, "0,1-0,2-1,2-1,1-1,2|1,0-1,1-2,1-2,2-5,2|"},
         {"piece 0 and piece 1 both cover (1,1)"}},
        {"stone",
         {BOARD, "0,1-0,2-1,2-1,2|1,0-1,1-2,1-2,2-3,1-5,2|"},
         {"piece 1 covers (3,1), which is a stone"}},
        {"off the board",
         {BOARD, "0,1-0,2-1,2-0,3-1,2|1,0-1,1-2,1-2,2-5,2|"},
         {"piece 0 covers (0,3), which is not a board cell"}},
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
         {"the tray outlines of piece 0 and piece 1 overlap at (1,3) (2,4)"}},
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

}  // namespace
}  // namespace hexfill
