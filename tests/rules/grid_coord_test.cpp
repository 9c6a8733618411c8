/*
 * Checks how grid coordinates and lists are read from text and written back. Reading is strict
 * about what a number is but lenient about surrounding white space and extra fields, and a failure
 * is thrown as a LayoutFormatError whose message quotes the text. Coordinates are kept as floats,
 * which sets the range: whole numbers up to 16777215 in magnitude.
 */
#include "rules/grid_coord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/layout_error.h"

namespace hexfill {
namespace {

struct ReadCase {
    std::string text;
    GridCoord expected;
};

TEST(GridCoordText, ReadsColumnAndRow) {
    const std::vector<ReadCase> cases = {
        {"3,12", {3, 12}},
        {"0,0", {0, 0}},
        {"2 , 3", {2, 3}},  // white space around the digits
        {" \t7,\t8 ", {7, 8}},
        {"-1,+4", {-1, 4}},   // a leading sign
        {"3,12,7", {3, 12}},  // fields after the second are ignored
        {"4,2,", {4, 2}},     // even an empty third field
        {"1,2,x,y", {1, 2}},
        {"16777215,-16777215", {16777215, -16777215}},  // the largest a float holds apart
        {"007,010", {7, 10}},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(ConvertToVector2(c.text), c.expected) << c.text;
    }
}

TEST(GridCoordText, RejectsWhatIsNotTwoIntegers) {
    // One faulty field is enough to refuse the text, even when the other is good. White space may
    // surround a number but not split it, so "1 2,3" and "- 1,2" fail.
    const std::vector<std::string> bad = {
        "",
        "5",
        "R",
        ",",
        ",5",
        "5,",
        "1.5,2",
        "1,2.0",
        "x,1",
        "1 2,3",
        "+,1",
        "- 1,2",
        "1e3,2",
        "0x10,1",
        "2147483648,0",
        "0,-2147483649",
        "99999999999,1",
        "16777216,0",
        "0,-16777216",
        "2147483647,0",  // beyond what a float keeps exact
    };
    for (const std::string& text : bad) {
        EXPECT_THROW(ConvertToVector2(text), LayoutFormatError) << '"' << text << '"';
    }
}

TEST(GridCoordText, ErrorNamesTheFaultyField) {
    try {
        ConvertToVector2("3,x");
        // FAIL returns from the test if nothing was thrown. An error of another type is not caught
        // here and fails the test too.
        FAIL() << "no error";
    } catch (const LayoutFormatError& error) {
        EXPECT_STREQ(error.what(), "coordinate \"3,x\": row \"x\" is not a 32-bit integer");
        // The converter sees a single coordinate, so the error carries no layout entry.
        EXPECT_FALSE(error.HasEntry());
    }
    try {
        ConvertToVector2("3,16777216");
        FAIL() << "no error";
    } catch (const LayoutFormatError& error) {
        EXPECT_STREQ(error.what(),
                     "coordinate \"3,16777216\": row 16777216 is out of range (grid coordinates stay below "
                     "16777216 in magnitude)");
    }
    try {
        ConvertToVector2("R");
        FAIL() << "no error";
    } catch (const LayoutFormatError& error) {
        EXPECT_STREQ(error.what(), "coordinate \"R\" has fewer than two fields");
    }
}

TEST(GridCoordText, WritesShortestDecimalForm) {
    EXPECT_EQ(ConvertToString({3, 12}), "3,12");
    EXPECT_EQ(ConvertToString({-1, 0}), "-1,0");
    // Negative zero loses its sign, so equal coordinates give equal text.
    EXPECT_EQ(ConvertToString({-0.0f, 5}), "0,5");
    EXPECT_EQ(ConvertToString({100000, 1e7f}), "100000,10000000");  // no exponent for whole numbers
    // Fractions can be written but not read back, since ConvertToVector2 takes integers only; the
    // round trip below holds for whole numbers.
    EXPECT_EQ(ConvertToString({2.5f, 0.1f}), "2.5,0.1");
    EXPECT_EQ(ConvertToVector2(ConvertToString({-16777215, 16777215})), (GridCoord{-16777215, 16777215}));
}

TEST(ListRule, CutsAtSeparatorsAndDropsEmptyItems) {
    using List = std::vector<std::string>;
    EXPECT_EQ(BuildListFromString("", '|'), List{});
    EXPECT_EQ(BuildListFromString("||0,0||", '|'), List{"0,0"});
    EXPECT_EQ(BuildListFromString("a|b|", '|'), (List{"a", "b"}));
    EXPECT_EQ(BuildListFromString(" a | b", '|'), (List{" a ", " b"}));  // nothing is trimmed
    EXPECT_EQ(BuildListFromString("0,0-1,0-r", '-'), (List{"0,0", "1,0", "r"}));
    // SplitFields keeps empty fields where BuildListFromString drops them, so "4,2," has three
    // fields here.
    EXPECT_EQ(SplitFields("4,2,", ','), (List{"4", "2", ""}));
}

}  // namespace
}  // namespace hexfill
