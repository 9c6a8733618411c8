// The random division of a drawn board, with the draws fixed so every result can be worked by hand.
#include "rules/random_partition.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <vector>

#include "rules/layout_strings.h"

namespace hexfill {
namespace {

using Pieces = std::vector<std::vector<GridCoord>>;

// Hands out the given draws in order and records every range it was asked for.
struct Draws {
    // The draws still to be handed out; a test lists exactly as many as it expects to be used.
    std::deque<int> next;
    std::vector<int> counts;
    // The returned function keeps a pointer to this object, so the Draws must outlive it. The
    // range is recorded before the check for an empty queue, so a surplus draw shows up in counts
    // as well as throwing. The drawn value is not compared with the range.
    DrawIndex source() {
        return [this](int count) {
            counts.push_back(count);
            if (next.empty()) throw std::logic_error("more draws than given");
            const int k = next.front();
            next.pop_front();
            return k;
        };
    }
};

TEST(RandomPartition, TheWorkedRequestComesOutAsWorkedByHand) {
    const std::vector<GridCoord> cells = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}};
    // Draw 0 of 5 seeds A at (0,0), and draw 3 of the remaining 4 seeds B at (2,0). A then takes
    // (1,0), (1,1) and (0,1). The one board cell next to B is (1,0), which A has taken, so B stays
    // a single cell.
    Draws draws{{0, 3, 1, 1, 0}, {}};
    const auto pieces = RandomPartition(cells, 2, draws.source());
    ASSERT_TRUE(pieces);
    EXPECT_EQ(*pieces, (Pieces{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {{2, 0}}}));
    // Seeds from 5 then 4 free cells; A's candidates: 2, then 3 ((0,1) twice), then (0,1) three times.
    EXPECT_EQ(draws.counts, (std::vector<int>{5, 4, 2, 3, 3}));
    // Each piece is written as its cells followed by its tray place and closed by a bar. The
    // places 1,2 and 5,2 are those GeneratedTrayPlaces gives for two pieces.
    EXPECT_EQ(WriteGeneratedPieces(*pieces), "0,0-0,1-1,0-1,1-1,2|2,0-5,2|");
}

TEST(RandomPartition, EdgeCountsOfPieces) {
    const std::vector<GridCoord> four = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    // Each draw picks the last free cell, so the seeds come out in reverse order. They use up the
    // board, and no draw is needed for growing.
    Draws one{{3, 2, 1, 0}, {}};
    const auto singles = RandomPartition(four, 4, one.source());
    ASSERT_TRUE(singles);
    EXPECT_EQ(*singles, (Pieces{{{1, 1}}, {{1, 0}}, {{0, 1}}, {{0, 0}}})) << "single cells in seed order";
    EXPECT_EQ(WriteGeneratedPieces(*singles), "1,1-1,2|1,0-3,2|0,1-5,2|0,0-7,2|");

    Draws whole{{2, 0, 0, 0}, {}};
    const auto all = RandomPartition(four, 1, whole.source());
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, (Pieces{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}})) << "every connected cell, sorted";

    // With nothing to hand out, any draw would throw, so these calls must return before the first
    // one. Too many pieces give no result at all, while zero or fewer give an empty list.
    Draws none{{}, {}};
    EXPECT_FALSE(RandomPartition(four, 5, none.source())) << "more pieces than cells: nothing";
    EXPECT_EQ(RandomPartition(four, 0, none.source()), Pieces{});
    EXPECT_EQ(RandomPartition(four, -3, none.source()), Pieces{});
    EXPECT_TRUE(none.counts.empty());
    EXPECT_EQ(WriteGeneratedPieces({}), "");

    // With four free cells the valid draws are 0 to 3. Draws passes the 4 on unchecked, so the
    // exception has to come from RandomPartition.
    Draws wild{{4}, {}};
    EXPECT_THROW(RandomPartition(four, 1, wild.source()), std::out_of_range);
}

TEST(RandomPartition, AGroupWithoutASeedEndsInNoPiece) {
    // Two groups far apart; the only seed falls in the first.
    const std::vector<GridCoord> cells = {{0, 0}, {0, 1}, {5, 5}, {5, 6}};
    // One draw places the seed at (0,0) and one adds (0,1). The far group never becomes a
    // candidate, and the division still counts as a success.
    Draws draws{{0, 0}, {}};
    const auto pieces = RandomPartition(cells, 1, draws.source());
    ASSERT_TRUE(pieces);
    EXPECT_EQ(*pieces, (Pieces{{{0, 0}, {0, 1}}}));
    EXPECT_EQ(CellsInNoPiece(cells, *pieces), (std::vector<GridCoord>{{5, 5}, {5, 6}}));
}

TEST(RandomPartition, TrayPlacesForEachCountOfPieces) {
    // Up to eight pieces stand in row 2, with columns that follow 1 + i * 8 / n rounded down: for
    // five pieces 1, 2, 4, 5, 7. The cases from 9 to 17 alternate between rows 1 and 4, and from
    // 18 on all pieces share (1,2).
    const struct {
        std::size_t n;
        std::vector<GridCoord> places;
    } cases[] = {
        {1, {{1, 2}}},
        {2, {{1, 2}, {5, 2}}},
        {3, {{1, 2}, {3, 2}, {6, 2}}},
        {4, {{1, 2}, {3, 2}, {5, 2}, {7, 2}}},
        {5, {{1, 2}, {2, 2}, {4, 2}, {5, 2}, {7, 2}}},
        {8, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}}},
        {9, {{1, 1}, {3, 4}, {5, 1}, {7, 4}, {9, 1}, {11, 4}, {13, 1}, {15, 4}, {17, 1}}},
        {10, {{1, 1}, {2, 4}, {4, 1}, {5, 4}, {7, 1}, {8, 4}, {10, 1}, {11, 4}, {13, 1}, {14, 4}}},
        {17,
         {{1, 1},
          {2, 4},
          {3, 1},
          {4, 4},
          {5, 1},
          {6, 4},
          {7, 1},
          {8, 4},
          {9, 1},
          {10, 4},
          {11, 1},
          {12, 4},
          {13, 1},
          {14, 4},
          {15, 1},
          {16, 4},
          {17, 1}}},
        {18, std::vector<GridCoord>(18, {1, 2})},
    };
    for (const auto& c : cases) EXPECT_EQ(GeneratedTrayPlaces(c.n), c.places) << c.n << " pieces";
    EXPECT_EQ(GeneratedTrayPlaces(40), std::vector<GridCoord>(40, {1, 2}));
}

TEST(RandomPartition, ASeededSourceRepeatsItselfAndStaysInRange) {
    SeededDraw a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        // The range runs through 1 to 17, including the range of one, where 0 is the only valid
        // draw.
        const int count = 1 + i % 17;
        const int x = a(count);
        EXPECT_EQ(x, b(count));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, count);
        // Once a difference is found, c is no longer drawn from. Up to then it has had the same
        // requests as a, so the comparison is fair.
        differs = differs || x != c(count);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace hexfill
