#include "platform/engine/drawing/text_direction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ForRightToLeftShaping;
using engine::IsRightToLeft;

TEST(TextDirection, ArabicOrHebrewLettersMakeATextReadFromTheRight) {
    EXPECT_TRUE(IsRightToLeft("\u0627\u0644\u0645\u0633\u062a\u0648\u0649 3"));
    EXPECT_TRUE(IsRightToLeft("Level \u05d0"));
    EXPECT_FALSE(IsRightToLeft("Niveau terminé !"));
    EXPECT_FALSE(IsRightToLeft("10/60"));
    EXPECT_FALSE(IsRightToLeft(""));
    EXPECT_FALSE(IsRightToLeft("\xd8"));  // a broken sequence is no letter
}

// A shaper lays the whole line out from the right, so a run that must read from the left is handed to
// it reversed. Letters of the right-to-left script and what stands between runs stay as they are.
TEST(TextDirection, LeftToRightRunsAreReversedForTheShaper) {
    const std::string level = "\u0627\u0644\u0645\u0633\u062a\u0648\u0649";  // "level"
    const std::string box = "\u0635\u0646\u062f\u0648\u0642";                // "box"
    struct Case {
        std::string text, shaped;
    };
    const std::vector<Case> cases{
        {level + " 12", level + " 21"},
        {level + " 3", level + " 3"},
        {"10/60 " + level, "06/01 " + level},
        {"1.5 " + level, "5.1 " + level},
        {level + " 3 4", level + " 3 4"},                    // two numbers apart stay two runs
        {"hexfill game " + level, "emag llifxeh " + level},  // Latin words join across a space
        {level + " v2 " + box, level + " 2v " + box},
        {"12\n34 " + level, "21\n43 " + level},          // a run never crosses a line
        {level + " 12: " + box, level + " 21: " + box},  // the colon after a number is not in it
        {level, level},
    };
    for (const Case& c : cases) EXPECT_EQ(ForRightToLeftShaping(c.text), c.shaped) << c.text;
}

}  // namespace
