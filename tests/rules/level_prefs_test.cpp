/*
 * Checks the JSON text of saved piece placements: WriteLevelPrefs makes it, ReadLevelPrefs reads
 * it back strictly or throws LevelPrefsError, and ReadBoardPosition turns a stored position string
 * into a GridCoord. The first two treat that string as plain text, so a malformed position comes
 * to light only in the third, as a LayoutFormatError.
 */
#include "rules/level_prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/layout_error.h"

namespace hexfill {
namespace {

TEST(LevelPrefsJson, WritesTheCompactForm) {
    EXPECT_EQ(WriteLevelPrefs({}), R"({"piecesPrefs":[]})");
    EXPECT_EQ(WriteLevelPrefs({{{0, "4,1"}}}), R"({"piecesPrefs":[{"id":0,"boardPosition":"4,1"}]})");
    EXPECT_EQ(WriteLevelPrefs({{{3, "10,2"}, {-1, "0,0"}}}),
              R"({"piecesPrefs":[{"id":3,"boardPosition":"10,2"},{"id":-1,"boardPosition":"0,0"}]})");
    // Whatever the text holds, it stays a valid JSON string.
    const LevelPrefs odd = {{{7, "a\"b\\c\n"}}};
    // A quote, backslash or newline would break the JSON string if written as it is, so equality
    // here shows that they are escaped and restored.
    EXPECT_EQ(ReadLevelPrefs(WriteLevelPrefs(odd)), odd);
}

TEST(LevelPrefsJson, ReadsWhatItWrites) {
    // The ids run 0, 2, 1, so a writer or reader that sorted the entries would fail here.
    const LevelPrefs prefs = {{{0, "4,1"}, {2, "0,0"}, {1, "11,8"}}};
    EXPECT_EQ(ReadLevelPrefs(WriteLevelPrefs(prefs)), prefs);
    // Empty text counts as a record without placements, whereas "{}" and "null" are refused in the
    // next test.
    EXPECT_EQ(ReadLevelPrefs(""), LevelPrefs{});
    // Other spacing and key order are still the same record.
    EXPECT_EQ(ReadLevelPrefs(R"( { "piecesPrefs" : [ { "boardPosition" : "4,1", "id" : 5 } ] } )"),
              (LevelPrefs{{{5, "4,1"}}}));
}

TEST(LevelPrefsJson, RejectsEveryOtherForm) {
    // The known keys must each appear exactly once with no others beside them, and an id must be a
    // whole number of 32 bits: 2147483648 and -2147483649 each lie one past an end of that range.
    const std::vector<std::string> bad = {
        "not json",
        "{",
        "[]",
        "null",
        R"({})",
        R"({"piecesPrefs":{}})",
        R"({"piecesPrefs":[],"extra":1})",
        R"({"pieces":[]})",
        R"({"piecesPrefs":[1]})",
        R"({"piecesPrefs":[{"id":0}]})",
        R"({"piecesPrefs":[{"boardPosition":"4,1"}]})",
        R"({"piecesPrefs":[{"id":0,"boardPosition":"4,1","x":0}]})",
        R"({"piecesPrefs":[{"id":"0","boardPosition":"4,1"}]})",
        R"({"piecesPrefs":[{"id":1.5,"boardPosition":"4,1"}]})",
        R"({"piecesPrefs":[{"id":2147483648,"boardPosition":"4,1"}]})",
        R"({"piecesPrefs":[{"id":-2147483649,"boardPosition":"4,1"}]})",
        R"({"piecesPrefs":[{"id":0,"boardPosition":[4,1]}]})",
        R"({"piecesPrefs":[{"id":0,"boardPosition":null}]})",
        R"({"piecesPrefs":[{"id":1e400,"boardPosition":"4,1"}]})",
        R"({"piecesPrefs":[{"id":0,"boardPosition":"4,1"}],"piecesPrefs":[]})",
        R"({"piecesPrefs":[{"id":0,"id":1,"boardPosition":"4,1"}]})",
    };
    for (const std::string& text : bad) {
        EXPECT_THROW(ReadLevelPrefs(text), LevelPrefsError) << text;
    }
}

TEST(LevelPrefsJson, ErrorMessageSaysWhereTheFaultIs) {
    try {
        ReadLevelPrefs(
            R"({"piecesPrefs":[{"id":0,"boardPosition":"1,1"},{"id":"x","boardPosition":"4,1"}]})");
        FAIL() << "no error";
    } catch (const LevelPrefsError& error) {
        // The index in the path counts from 0, so [1] is the second placement, the one with the id
        // "x".
        EXPECT_STREQ(error.what(), "saved placement: piecesPrefs[1].id is not a whole number");
    }
}

TEST(LevelPrefsJson, BoardPositionIsReadAsACoordinate) {
    // The second position lacks a row, yet the first is still read, so one faulty entry does not
    // spoil the others.
    const LevelPrefs prefs = {{{0, "4,1"}, {1, "4"}}};
    EXPECT_EQ(ReadBoardPosition(prefs, 0), (GridCoord{4, 1}));
    try {
        ReadBoardPosition(prefs, 1);
        FAIL() << "no error";
    } catch (const LayoutFormatError& error) {
        EXPECT_EQ(error.Source(), "saved placement");
        EXPECT_STREQ(error.what(),
                     "saved placement entry 1 \"4\": coordinate \"4\" has fewer than two fields");
    }
}

}  // namespace
}  // namespace hexfill
