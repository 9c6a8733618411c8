/*
 * Checks the size limits that ReadLevelLayout applies, from both sides: a level exactly at the
 * limits for board cells, pieces and piece cells is read, and one step beyond a limit throws
 * LevelLimitError with the size found and the size allowed. The last test fixes the order, limits
 * before entries.
 */
#include "rules/level_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/layout_error.h"

namespace hexfill {
namespace {

std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// Stones fill up the board because they may repeat, while a playable cell may not. With limits of
// 64 pieces and 4000 piece cells, 63 pieces of one cell and a last one of 4000 - 64 + 1 = 3937
// cells make exactly 4000.
TEST(LevelLimits, LevelsUpToTheLimitsAreRead) {
    // Empty entries do not count; the limits themselves are allowed.
    const GameLevel level = {
        "||" + Repeat("0,0,s|", MAX_BOARD_CELLS - 1) + "1,1|",
        Repeat("1,1-0,0|", MAX_PIECES - 1) + Repeat("1,1-", MAX_PIECE_CELLS - MAX_PIECES + 1) + "0,0||"};
    const LevelLayout layout = ReadLevelLayout(level);
    EXPECT_EQ(layout.positions.size(), MAX_BOARD_CELLS);
    EXPECT_EQ(layout.pieces.size(), MAX_PIECES);
}

TEST(LevelLimits, LevelsBeyondALimitAreRefusedSayingWhich) {
    struct Case {
        const char* name;
        GameLevel level;
        std::string message;
    };
    // Each case goes one over a single limit. A tray place does not count as a cell: 4001 cells
    // and a tray place are reported as 4001.
    const std::vector<Case> cases = {
        {"positions too long",
         {std::string(MAX_LAYOUT_STRING_LENGTH + 1, '|'), ""},
         "the layout string \"positions\" is 1048577 characters long; at most 1048576 are allowed"},
        {"pieces too long",
         {"", std::string(MAX_LAYOUT_STRING_LENGTH + 1, '|')},
         "the layout string \"pieces\" is 1048577 characters long; at most 1048576 are allowed"},
        {"too many cells",
         {Repeat("0,0,s|", MAX_BOARD_CELLS + 1), ""},
         "the board has 2001 cells and stones; at most 2000 are allowed"},
        {"too many pieces",
         {"0,0|", Repeat("0,0-0,0|", MAX_PIECES + 1)},
         "the level has 65 pieces; at most 64 are allowed"},
        {"too many piece cells",
         {"0,0|", Repeat("0,0-", MAX_PIECE_CELLS + 1) + "0,0|"},
         "the pieces have 4001 cells in all; at most 4000 are allowed"},
    };
    for (const Case& c : cases) {
        try {
            ReadLevelLayout(c.level);
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const LevelLimitError& error) {
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
    }
}

TEST(LevelLimits, SizeIsCheckedBeforeAnyEntryIsRead) {
    // Too many pieces wins over the faulty entry that comes first.
    const GameLevel level = {"x|", Repeat("0,0-0,0|", MAX_PIECES + 1)};
    EXPECT_THROW(ReadLevelLayout(level), LevelLimitError);
    EXPECT_THROW(ReadLevelLayout({"x|", ""}), LayoutFormatError);
}

}  // namespace
}  // namespace hexfill
