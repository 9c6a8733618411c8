#include "rules/exact_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace hexfill {
namespace {

using Rows = std::vector<std::size_t>;

// Collects every cover counted, each as its rows in increasing order.
std::vector<Rows> Covers(ExactCover& cover, ExactCover::Options options) {
    std::vector<Rows> found;
    options.onCover = [&](std::span<const std::size_t> chosen) {
        Rows rows(chosen.begin(), chosen.end());
        std::sort(rows.begin(), rows.end());
        found.push_back(rows);
    };
    cover.Search(options);
    return found;
}

TEST(ExactCover, FindsTheOneCoverOfTheTextbookMatrix) {
    // Columns A..G; the rows are (C E F), (A D G), (B C F), (A D), (B G), (D E G).
    ExactCover cover(7, {});
    for (const std::vector<int>& row :
         std::vector<std::vector<int>>{{2, 4, 5}, {0, 3, 6}, {1, 2, 5}, {0, 3}, {1, 6}, {3, 4, 6}})
        cover.AddRow(row);
    ExactCover::Options all;
    all.limit = 0;
    EXPECT_EQ(Covers(cover, all), (std::vector<Rows>{{0, 3, 4}}));
    const ExactCover::Result result = cover.Search(all);
    EXPECT_EQ(result.covers, 1u);
    EXPECT_FALSE(result.capped);
    EXPECT_FALSE(result.outOfNodes);
    // Branching on the column with the fewest rows: A's two rows; under (A D G) the only row left
    // for B, after which E has none; under (A D) the rows for E and then B: five rows tried.
    EXPECT_EQ(result.nodes, 5u);
    // The matrix is left as it was: a second search finds the same.
    EXPECT_EQ(cover.Search(all).covers, 1u);
}

TEST(ExactCover, CountsUpToTheLimitAndStopsAtTheNodeBudget) {
    // Three cells in a row, covered by single cells or by pairs of neighbours: 3 covers.
    ExactCover cover(3, {});
    for (const std::vector<int>& row : std::vector<std::vector<int>>{{0}, {1}, {2}, {0, 1}, {1, 2}})
        cover.AddRow(row);
    struct Case {
        std::uint64_t limit;
        std::uint64_t covers;
        bool capped;
    };
    for (const Case& c : {Case{0, 3, false}, Case{1, 1, true}, Case{3, 3, true}, Case{4, 3, false}}) {
        ExactCover::Options options;
        options.limit = c.limit;
        const ExactCover::Result result = cover.Search(options);
        EXPECT_EQ(result.covers, c.covers) << c.limit;
        EXPECT_EQ(result.capped, c.capped) << c.limit;
    }
    ExactCover::Options tight;
    tight.limit = 0;
    tight.maxNodes = 2;
    const ExactCover::Result stopped = cover.Search(tight);
    EXPECT_TRUE(stopped.outOfNodes);
    EXPECT_EQ(stopped.nodes, 2u);
    EXPECT_LT(stopped.covers, 3u);
}

TEST(ExactCover, SecondaryColumnsHoldAtMostTheirCapacity) {
    // Two cells, each coverable by a row that uses one copy of the same thing (secondary column 0).
    for (const auto& [capacity, covers] :
         std::vector<std::pair<int, std::uint64_t>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}) {
        ExactCover cover(2, {capacity});
        const int thing[] = {0};
        const int a[] = {0};
        const int b[] = {1};
        cover.AddRow(a, thing);
        cover.AddRow(b, thing);
        ExactCover::Options all;
        all.limit = 0;
        EXPECT_EQ(cover.Search(all).covers, covers) << capacity;
    }
    // Left unused, a secondary column is no constraint.
    ExactCover loose(1, {1, 1});
    const int cell[] = {0};
    const int second[] = {1};
    loose.AddRow(cell, second);
    EXPECT_EQ(loose.Search({}).covers, 1u);
}

TEST(ExactCover, NeedOneOfCountsOnlyCoversWithAFlaggedRow) {
    ExactCover cover(3, {});
    for (const std::vector<int>& row : std::vector<std::vector<int>>{{0}, {1}, {2}, {0, 1}, {1, 2}})
        cover.AddRow(row);
    const std::vector<std::uint8_t> pairs = {0, 0, 0, 1, 1};
    ExactCover::Options options;
    options.limit = 0;
    options.needOneOf = pairs;
    EXPECT_EQ(Covers(cover, options), (std::vector<Rows>{{0, 4}, {2, 3}}));
    const std::vector<std::uint8_t> none = {0, 0, 0, 0, 0};
    options.needOneOf = none;
    EXPECT_EQ(cover.Search(options).covers, 0u);
    const std::vector<std::uint8_t> wrongSize = {1};
    options.needOneOf = wrongSize;
    EXPECT_THROW(cover.Search(options), std::invalid_argument);
}

TEST(ExactCover, EdgeCasesOfTheMatrix) {
    // No primary column: the empty choice covers everything.
    ExactCover empty(0, {});
    EXPECT_EQ(empty.Search({}).covers, 1u);
    // A column no row holds cannot be covered.
    ExactCover hole(2, {});
    const int first[] = {0};
    hole.AddRow(first);
    EXPECT_EQ(hole.Search({}).covers, 0u);
    EXPECT_EQ(hole.Search({}).nodes, 0u);
    // Repeated columns in a row count once; columns beyond the matrix are refused.
    ExactCover twice(1, {1});
    const int again[] = {0, 0};
    twice.AddRow(again, again);
    EXPECT_EQ(twice.Search({}).covers, 1u);
    const int beyond[] = {1};
    EXPECT_THROW(twice.AddRow(beyond), std::out_of_range);
    EXPECT_THROW(twice.AddRow(first, beyond), std::out_of_range);
    const int negative[] = {-1};
    EXPECT_THROW(twice.AddRow(negative), std::out_of_range);
}

}  // namespace
}  // namespace hexfill
