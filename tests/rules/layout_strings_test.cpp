/*
 * Checks the text form of a level in both directions: ParsePositions and ParsePieces turn
 * bar-separated strings into entries or throw LayoutFormatError, and the writers turn entries into
 * such strings. The reading tests compare whole lists, so order counts as well as content. The
 * error tests pin the full message and the source name, and the last test sends written text
 * through the readers again.
 */
#include "rules/layout_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/layout_error.h"

namespace hexfill {
namespace {

using Cells = std::vector<GridCoord>;

TEST(PositionsText, ReadsCellsAndStonesInOrder) {
    struct Case {
        std::string text;
        std::vector<PositionEntry> expected;
    };
    // Empty entries between bars are dropped. A third field makes a stone whatever it holds, even
    // nothing: "2,3," splits into "2", "3" and an empty field. Spaces around a number and negative
    // numbers are accepted.
    const std::vector<Case> cases = {
        {"", {}},
        {"||0,0||", {{{0, 0}, false}}},
        {"0,0|0,1|1,0|1,1|2,1|",
         {{{0, 0}, false}, {{0, 1}, false}, {{1, 0}, false}, {{1, 1}, false}, {{2, 1}, false}}},
        {"0,0|3,0,s|", {{{0, 0}, false}, {{3, 0}, true}}},
        {"2,3,|", {{{2, 3}, true}}},  // one trailing comma makes a stone
        {"2,3,x,y|", {{{2, 3}, true}}},
        {"2 , 3|", {{{2, 3}, false}}},
        {"-1,0|1,-2|", {{{-1, 0}, false}, {{1, -2}, false}}},
        {"4,4,s|4,4,s|4,4|", {{{4, 4}, true}, {{4, 4}, true}, {{4, 4}, false}}},  // stones may repeat
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsePositions(c.text), c.expected) << c.text;
    }
}

struct ErrorCase {
    std::string text;
    std::string message;
};

TEST(PositionsText, ErrorsNameTheEntry) {
    // Entries are numbered after the empty ones are dropped, so in "|0,0||5|" the faulty "5" is
    // entry 1. The message quotes the entry as written, "0 , 0", but names the repeated cell by
    // its parsed value, 0,0.
    const std::vector<ErrorCase> cases = {
        {"0,0|1,x|", "positions entry 1 \"1,x\": coordinate \"1,x\": row \"x\" is not a 32-bit integer"},
        {"|0,0||5|", "positions entry 1 \"5\": coordinate \"5\" has fewer than two fields"},
        {"0,0|1,0|0 , 0|", "positions entry 2 \"0 , 0\": playable cell 0,0 repeats entry 0"},
    };
    for (const ErrorCase& c : cases) {
        try {
            ParsePositions(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const LayoutFormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
            EXPECT_EQ(error.Source(), "positions");
        }
    }
}

TEST(PiecesText, ReadsCellsTrayPlaceAndMark) {
    struct Case {
        std::string text;
        std::vector<PieceEntry> expected;
    };
    // The last coordinate is the tray place and those before it are cells, so "0,0-0,1-1,0-2,2"
    // gives three cells and the tray place (2,2). A final "r" marks the piece redundant. Ids count
    // up from 0 over the entries that are kept.
    const std::vector<Case> cases = {
        {"", {}},
        {"0,0-0,1-1,0-2,2|1,1-2,1-6,2|",
         {{0, Cells{{0, 0}, {0, 1}, {1, 0}}, {2, 2}, false}, {1, Cells{{1, 1}, {2, 1}}, {6, 2}, false}}},
        {"4,4-5,4-0,0-r|", {{0, Cells{{4, 4}, {5, 4}}, {0, 0}, true}}},
        {"1,2,9-3,4|", {{0, Cells{{1, 2}}, {3, 4}, false}}},  // extra fields ignored
        {"0,0-1,0-r", {{0, Cells{{0, 0}}, {1, 0}, true}}},    // no closing bar
        {"|0,0-1,1||2,0-3,1|", {{0, Cells{{0, 0}}, {1, 1}, false}, {1, Cells{{2, 0}}, {3, 1}, false}}},
        {"0,0--1,0-|", {{0, Cells{{0, 0}}, {1, 0}, false}}},  // empty parts are dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsePieces(c.text), c.expected) << c.text;
    }
}

TEST(PiecesText, ErrorsNameTheEntry) {
    // Only one lowercase "r" at the very end is taken as the mark; an "R" or a second "r" is read
    // as a coordinate and fails. "0,0-r" leaves one coordinate once the mark is gone, too few for
    // a cell and a tray place. "--" is not an empty entry, so it keeps its number, 1.
    const std::vector<ErrorCase> cases = {
        {"1,1-2,2|0,0-1,0|0,0-R|", "pieces entry 2 \"0,0-R\": coordinate \"R\" has fewer than two fields"},
        {"r-0,0-1,0|", "pieces entry 0 \"r-0,0-1,0\": coordinate \"r\" has fewer than two fields"},
        {"0,0-r|", "pieces entry 0 \"0,0-r\": a piece needs at least one cell and a tray place"},
        {"||3,3|", "pieces entry 0 \"3,3\": a piece needs at least one cell and a tray place"},
        {"0,0-1,0|--|", "pieces entry 1 \"--\": a piece needs at least one cell and a tray place"},
        {"0,0-1,0-R-r|", "pieces entry 0 \"0,0-1,0-R-r\": coordinate \"R\" has fewer than two fields"},
        {"0,0-1,0-r-r|", "pieces entry 0 \"0,0-1,0-r-r\": coordinate \"r\" has fewer than two fields"},
    };
    for (const ErrorCase& c : cases) {
        try {
            ParsePieces(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const LayoutFormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
            EXPECT_EQ(error.Source(), "pieces");
        }
    }
}

TEST(LayoutWriters, WriteWhatTheReadersRead) {
    EXPECT_EQ(WritePositions({{0, 1}, {0, 2}, {1, 0}}), "0,1|0,2|1,0|");
    EXPECT_EQ(WritePositions({}), "");
    EXPECT_EQ(WritePositionEntries({{{0, 0}, false}, {{3, 0}, true}}), "0,0|3,0,s|");
    EXPECT_EQ(WritePieceEntry({{4, 4}, {5, 4}}, {3, 1}, true), "4,4-5,4-3,1-r|");
    EXPECT_EQ(WritePieceEntry({{1, 0}, {1, 1}, {2, 0}}, {0, 0}, false), "1,0-1,1-2,0-0,0|");
    EXPECT_EQ(WritePieceText({{1, 0}, {12, 3}}), "1,0-12,3-");

    // The ids have to run 0, 1 in list order: the text does not hold them and ParsePieces numbers
    // the entries anew, so other ids would not survive the round trip.
    const std::vector<PieceEntry> pieces = {{0, Cells{{0, 0}, {0, 1}, {1, 0}}, {2, 2}, false},
                                            {1, Cells{{10, 8}, {11, 8}}, {17, 6}, true}};
    EXPECT_EQ(WritePieces(pieces), "0,0-0,1-1,0-2,2|10,8-11,8-17,6-r|");
    EXPECT_EQ(ParsePieces(WritePieces(pieces)), pieces);
    const std::vector<PositionEntry> board = {{{0, 0}, false}, {{-1, 2}, false}, {{5, 5}, true}};
    EXPECT_EQ(ParsePositions(WritePositionEntries(board)), board);
}

}  // namespace
}  // namespace hexfill
