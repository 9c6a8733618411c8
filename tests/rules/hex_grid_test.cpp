/*
 * Checks the geometry of the hexagon grid: where a cell's centre lies, which cells touch, how a
 * shape moves and how large an area a board needs. Odd columns sit half a cell higher than even
 * ones, and much of the rest follows from that: neighbours depend on the parity of the column, and
 * a shape moved by an odd number of columns needs some rows corrected. GetLocalPosition is the
 * yardstick, as the neighbour and movement tests compare integer cell rules with distances between
 * the centres it gives.
 */
#include "rules/hex_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace hexfill {
namespace {

using Cells = std::vector<GridCoord>;

void ExpectPosition(engine::Vec3 actual, float x, float y) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_EQ(actual.z, 0.0f);
}

TEST(HexGrid, CellConstantsAreTheArtSizes) {
    // Expected numbers in the tests below are worked out from these sizes, so a changed size
    // shifts them as well.
    EXPECT_EQ(EDGE_SIZE, 42.0f);
    EXPECT_EQ(WIDTH, 84.0f);
    EXPECT_EQ(HEIGHT, 72.744f);  // as drawn, not 42 * sqrt(3)
    EXPECT_EQ(TRAY_SCALE, 0.53f);
}

TEST(HexGrid, LocalPositionOfCells) {
    struct Case {
        int col, row;
        float x, y;
    };
    // x = 42 + 63 * column and y = 36.372 + 72.744 * row, plus 36.372 in an odd column. For (2,3):
    // x = 42 + 126 = 168 and y = 36.372 + 218.232 = 254.604.
    const std::vector<Case> cases = {
        {0, 0, 42, 36.372f},     {1, 0, 105, 72.744f},
        {2, 3, 168, 254.604f},   {-1, 0, -21, 72.744f},  // -1 is an odd column
        {-2, -1, -84, -36.372f}, {11, 8, 735, 654.696f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        ExpectPosition(GetLocalPosition(c.col, c.row), c.x, c.y);
    }
}

TEST(HexGrid, TrayPlacesAreBoardPositionsAtTheTrayScale) {
    // Cell (2,2) is centred at (168, 181.86); times 0.53 that is (89.04, 96.3858).
    ExpectPosition(GetLocalPosition(2, 2) * TRAY_SCALE, 89.04f, 96.3858f);
}

TEST(HexGrid, LocalPositionTruncatesCoordinatesTowardsZero) {
    // Rounding down would differ for negative values: -0.7 would become row -1, and -1.5 would
    // become column -2, which is even and so not raised.
    EXPECT_EQ(GetLocalPosition(GridCoord{2.9f, -0.7f}), GetLocalPosition(2, 0));
    EXPECT_EQ(GetLocalPosition(GridCoord{-1.5f, 3.99f}), GetLocalPosition(-1, 3));
    // Coordinates far beyond any board still give a defined answer.
    EXPECT_EQ(GetLocalPosition(GridCoord{1e20f, -1e20f}).z, 0.0f);
}

TEST(HexGrid, NeighboursAreExactlyTheTouchingCells) {
    // Centres of touching hexagons are one cell height apart; every other cell is farther.
    for (int col = -3; col <= 3; ++col) {
        for (int row = -2; row <= 2; ++row) {
            const GridCoord cell{static_cast<float>(col), static_cast<float>(row)};
            const engine::Vec3 centre = GetLocalPosition(cell);
            for (int dc = -2; dc <= 2; ++dc) {
                for (int dr = -2; dr <= 2; ++dr) {
                    const GridCoord other{cell.x + static_cast<float>(dc), cell.y + static_cast<float>(dr)};
                    if (other == cell) continue;
                    const float distance = engine::Vec3::Distance(centre, GetLocalPosition(other));
                    // Centres in adjacent columns are 63 across and 36.372 up or down apart, about
                    // 72.7456 and not exactly HEIGHT, hence the tolerance. The next nearest cells
                    // are about 126 away, so 0.1 cannot let one in.
                    const bool touching = std::abs(distance - HEIGHT) < 0.1f;
                    EXPECT_EQ(AreNeighbours(cell, other), touching)
                        << ConvertToString(cell) << " and " << ConvertToString(other);
                }
            }
        }
    }
    const auto even = GetNeighbours({2, 1});
    // The order is part of the check: above, below, then the left and the right column, upper cell
    // first. Beside an even column the touching rows are row and row - 1, beside an odd one row +
    // 1 and row.
    EXPECT_EQ(Cells(even.begin(), even.end()), (Cells{{2, 2}, {2, 0}, {1, 1}, {1, 0}, {3, 1}, {3, 0}}));
    const auto odd = GetNeighbours({1, 1});
    EXPECT_EQ(Cells(odd.begin(), odd.end()), (Cells{{1, 2}, {1, 0}, {0, 2}, {0, 1}, {2, 2}, {2, 1}}));
}

TEST(HexGrid, MatchPositionsMoveAShapeToAnAnchor) {
    struct Case {
        const char* name;
        // Plain column and row differences from the anchor: with anchor (1,3), the offset (2,1)
        // means cell (3,4).
        Cells offsets;
        GridCoord anchor;
        GridCoord target;
        Cells expected;
    };
    // A move by an even number of columns is a plain shift. After an odd move, cells at an odd
    // column offset from the anchor are corrected by one row: up if the anchor lands on an odd
    // column, down if on an even one. Moving (0,0) to (1,0) takes (1,0) to (2,1), not (2,0);
    // moving (1,3) to (4,0) takes (2,3) to (5,-1), not (5,0).
    const std::vector<Case> cases = {
        {"odd move onto an odd column", {{0, 0}, {1, 0}, {1, -1}}, {0, 0}, {1, 0}, {{1, 0}, {2, 1}, {2, 0}}},
        {"even move", {{0, 0}, {1, 0}, {1, -1}}, {0, 0}, {2, 5}, {{2, 5}, {3, 5}, {3, 4}}},
        {"negative odd offset", {{0, 0}, {-1, 0}}, {2, 0}, {3, 0}, {{3, 0}, {2, 1}}},
        {"odd move onto an even column",
         {{0, 0}, {1, 0}, {-1, 0}, {2, 1}},
         {1, 3},
         {4, 0},
         {{4, 0}, {5, -1}, {3, -1}, {6, 1}}},
        {"move by -1 is odd", {{0, 0}, {1, 0}}, {3, 0}, {2, 2}, {{2, 2}, {3, 1}}},
        {"move by -3 onto an odd column", {{0, 0}, {3, 2}}, {4, 0}, {1, 0}, {{1, 0}, {4, 3}}},
        {"no move", {{0, 0}, {1, 0}}, {5, 5}, {5, 5}, {{5, 5}, {6, 5}}},
        {"tray outline of a piece", {{0, 0}, {0, 1}, {1, 0}}, {0, 0}, {2, 2}, {{2, 2}, {2, 3}, {3, 2}}},
        {"saved placement of that piece", {{0, 0}, {0, 1}, {1, 0}}, {0, 0}, {4, 1}, {{4, 1}, {4, 2}, {5, 1}}},
        {"empty shape", {}, {0, 0}, {3, 3}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetMatchPositions(c.offsets, c.anchor, c.target), c.expected) << c.name;
    }
}

TEST(HexGrid, MovingAShapeKeepsItsGeometry) {
    // An S of five cells spanning three columns, moved everywhere nearby: every pair of cells keeps
    // its distance on screen.
    const Cells cells = {{2, 1}, {2, 2}, {3, 1}, {3, 0}, {4, 0}};
    for (int col = -3; col <= 6; ++col) {
        for (int row = -2; row <= 2; ++row) {
            // The first cell serves as the anchor and lands exactly on the target. The target
            // columns include odd and even, negative and positive ones, so moves with and without
            // the row correction are covered.
            const Cells moved = MoveShape(cells, {static_cast<float>(col), static_cast<float>(row)});
            ASSERT_EQ(moved.size(), cells.size());
            EXPECT_EQ(moved.front(), (GridCoord{static_cast<float>(col), static_cast<float>(row)}));
            // The shift is measured on the first cell alone; if every other cell moves by the same
            // amount on screen, the shape is unchanged.
            const engine::Vec3 shift = GetLocalPosition(moved[0]) - GetLocalPosition(cells[0]);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const engine::Vec3 expected = GetLocalPosition(cells[i]) + shift;
                const engine::Vec3 actual = GetLocalPosition(moved[i]);
                EXPECT_NEAR(actual.x, expected.x, 1e-3) << col << "," << row << " cell " << i;
                EXPECT_NEAR(actual.y, expected.y, 1e-3) << col << "," << row << " cell " << i;
            }
        }
    }
}

TEST(BoardArea, SizesTheAreaAroundTheCells) {
    const std::vector<PositionEntry> fiveCells = {
        {{0, 0}, false}, {{0, 1}, false}, {{1, 0}, false}, {{1, 1}, false}, {{2, 1}, false}};
    // minX to maxY are cell centres, not hexagon edges. The width is 168 + 42 = 210 and the height
    // 145.488 + 36.372 = 181.86; the offset is minus half of each, which centres the area.
    const BoardArea area = ComputeBoardArea(fiveCells);
    EXPECT_FLOAT_EQ(area.minX, 42);
    EXPECT_FLOAT_EQ(area.maxX, 168);
    EXPECT_FLOAT_EQ(area.minY, 36.372f);
    EXPECT_FLOAT_EQ(area.maxY, 145.488f);
    EXPECT_FLOAT_EQ(area.regionWidth, 210);
    EXPECT_FLOAT_EQ(area.regionHeight, 181.86f);
    EXPECT_FLOAT_EQ(area.Offset().x, -105);
    EXPECT_FLOAT_EQ(area.Offset().y, -90.93f);
}

TEST(BoardArea, FarSideGetsTheSameMarginAsTheNearSide) {
    // Leftmost column 2: the hexagons start 126 from the origin, so 126 is kept on the right too.
    const std::vector<PositionEntry> cells = {{{2, 0}, false}, {{3, 0}, false}, {{4, 0}, false}};
    const BoardArea area = ComputeBoardArea(cells);
    // Centres run from 168 to 294, so the hexagons span 294 - 168 + 84 = 210. The region is 294 +
    // 168 = 462 wide, which leaves 252 = 2 * 126 for both margins.
    const float hexagonsWidth = area.maxX - area.minX + WIDTH;
    EXPECT_FLOAT_EQ(area.minX - EDGE_SIZE, 126);
    EXPECT_FLOAT_EQ(area.regionWidth - hexagonsWidth, 2 * 126);
    EXPECT_FLOAT_EQ(area.regionWidth, area.maxX + area.minX);
}

TEST(BoardArea, StonesCountAndAnEmptyBoardHasNoArea) {
    // The flag marks a stone. Counting it widens the region from 84 to 231 + 42 = 273.
    const std::vector<PositionEntry> withStone = {{{0, 0}, false}, {{3, 2}, true}};
    const std::vector<PositionEntry> withoutStone = {{{0, 0}, false}};
    EXPECT_GT(ComputeBoardArea(withStone).regionWidth, ComputeBoardArea(withoutStone).regionWidth);
    EXPECT_FLOAT_EQ(ComputeBoardArea(withStone).maxY, GetLocalPosition(3, 2).y);

    // With no cells there is no smallest or largest centre to work from, so the size has to come
    // out as zero.
    const BoardArea empty = ComputeBoardArea(std::vector<PositionEntry>{});
    EXPECT_EQ(empty.regionWidth, 0.0f);
    EXPECT_EQ(empty.regionHeight, 0.0f);
}

}  // namespace
}  // namespace hexfill
