#include "rules/shape_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/hex_grid.h"

namespace hexfill {
namespace {

using Cells = std::vector<GridCoord>;

TEST(Compare2List, EqualOnlyEntryByEntryInOrder) {
    const Cells a = {{0, 0}, {1, 0}, {1, 1}};
    EXPECT_TRUE(Compare2List(a, a));
    EXPECT_TRUE(Compare2List(Cells{}, Cells{}));
    EXPECT_FALSE(Compare2List(a, Cells{{0, 0}, {1, 1}, {1, 0}}));  // same cells, other order
    EXPECT_FALSE(Compare2List(a, Cells{{0, 0}, {1, 0}}));          // shorter
    EXPECT_FALSE(Compare2List(Cells{{0, 0}, {1, 0}}, a));          // longer
    EXPECT_FALSE(Compare2List(a, Cells{{0, 0}, {1, 0}, {1, 2}}));
}

TEST(SameShape, TranslatedCopiesMatchAcrossColumnParities) {
    // A bent three-cell piece; its copy three columns to the right lies one row higher in the
    // columns that change parity, yet it is the same shape.
    const Cells sample = {{0, 0}, {1, 0}, {1, -1}};
    struct Case {
        const char* name;
        Cells piece;
        bool same;
    };
    const std::vector<Case> cases = {
        {"itself", sample, true},
        {"even shift", {{2, 5}, {3, 5}, {3, 4}}, true},
        {"odd shift", {{3, 2}, {4, 3}, {4, 2}}, true},
        {"odd shift written as the even one", {{3, 2}, {4, 2}, {4, 1}}, false},
        {"same cells, other order", {{1, 0}, {0, 0}, {1, -1}}, false},
        {"mirror image", {{0, 0}, {-1, 0}, {-1, -1}}, false},
        {"fewer cells", {{0, 0}, {1, 0}}, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameShape(c.piece, sample), c.same) << c.name;
    }
}

TEST(SameShape, IsSymmetricForRealPieces) {
    const Cells a = {{1, 1}, {1, 2}, {2, 1}, {3, 1}};
    const Cells b = MoveShape(a, {6, 3});
    EXPECT_TRUE(IsSameShape(a, b));
    EXPECT_TRUE(IsSameShape(b, a));
    EXPECT_TRUE(IsSameShape(GetTilePositions(b), b.front(), a.front(), a));
}

TEST(SameLook, TheCellsOnceMovedWhateverTheirOrder) {
    // The bent three of SameShape, as its copies are written: the look ignores the order that the
    // hints' shape keeps, and still tells the mirror image and other sizes apart.
    const Cells sample = {{0, 0}, {1, 0}, {1, -1}};
    struct Case {
        const char* name;
        Cells piece;
        bool same;
    };
    const std::vector<Case> cases = {
        {"same cells, other order", {{1, 0}, {0, 0}, {1, -1}}, true},
        {"odd shift, least cell last", {{4, 3}, {4, 2}, {3, 2}}, true},
        {"odd shift written as the even one", {{4, 2}, {4, 1}, {3, 2}}, false},
        {"a cell listed twice", {{0, 0}, {1, 0}, {1, -1}, {0, 0}}, true},
        {"mirror image", {{-1, -1}, {0, 0}, {-1, 0}}, false},
        {"fewer cells", {{1, 0}, {0, 0}}, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameLook(c.piece, sample), c.same) << c.name;
        EXPECT_EQ(IsSameLook(sample, c.piece), c.same) << c.name;
    }
    EXPECT_EQ(ShapeLook(sample), (Cells{{0, 0}, {1, -1}, {1, 0}}));
}

TEST(FadeOrder, GreaterSumFirstAndTiesKeepTheirOrder) {
    const Cells tiles = {{0, 0}, {2, 1}, {1, 1}, {3, 0}};
    const std::vector<std::size_t> order = FadeOrder(tiles);
    Cells faded;
    for (std::size_t i : order) faded.push_back(tiles[i]);
    EXPECT_EQ(faded, (Cells{{2, 1}, {3, 0}, {1, 1}, {0, 0}}));

    // A longer run of ties in both directions of collection.
    const Cells ties = {{1, 2}, {0, 0}, {3, 0}, {2, 1}, {0, 3}, {0, 1}, {1, 0}};
    EXPECT_EQ(FadeOrder(ties), (std::vector<std::size_t>{0, 2, 3, 4, 5, 6, 1}));
    EXPECT_TRUE(FadeOrder(Cells{}).empty());
}

TEST(TileComparer, ComparesTheSumOfColumnAndRow) {
    EXPECT_EQ(TileComparer::F({2.5f, 4}), 6.5);
    EXPECT_EQ(TileComparer::Compare({1, 2}, {3, 0}), 0);
    EXPECT_EQ(TileComparer::Compare({1, 1}, {3, 0}), -1);
    EXPECT_EQ(TileComparer::Compare({4, 1}, {3, 0}), 1);
    // The sum is a float sum: 16777216 + 1 rounds back to 16777216 before widening.
    EXPECT_EQ(TileComparer::Compare({16777216, 1}, {16777216, 0}), 0);
}

}  // namespace
}  // namespace hexfill
