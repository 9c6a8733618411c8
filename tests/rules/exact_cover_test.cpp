#include "rules/exact_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace hexfill {
namespace {

using Rows = std::vector<std::size_t>;
using Engine = ExactCover::Engine;

// Every test runs on both ways of keeping the rows in play; they must agree on every count.
class ExactCoverEngines : public testing::TestWithParam<Engine> {
  protected:
    ExactCover::Options With(ExactCover::Options options) const {
        options.engine = GetParam();
        return options;
    }
    ExactCover::Options All() const {
        ExactCover::Options options;
        options.limit = 0;
        return With(options);
    }
};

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

TEST_P(ExactCoverEngines, FindsTheOneCoverOfTheTextbookMatrix) {
    // Columns A..G; the rows are (C E F), (A D G), (B C F), (A D), (B G), (D E G).
    ExactCover cover(7, {});
    for (const std::vector<int>& row :
         std::vector<std::vector<int>>{{2, 4, 5}, {0, 3, 6}, {1, 2, 5}, {0, 3}, {1, 6}, {3, 4, 6}})
        cover.AddRow(row);
    const ExactCover::Options all = All();
    EXPECT_EQ(Covers(cover, all), (std::vector<Rows>{{0, 3, 4}}));
    const ExactCover::Result result = cover.Search(all);
    EXPECT_EQ(result.covers, 1u);
    EXPECT_FALSE(result.capped);
    EXPECT_FALSE(result.outOfNodes);
    // Branching on the column with the fewest rows: A's two rows; under (A D G) the only row left
    // for B, after which E has none; under (A D) the rows for E and then B: five rows tried.
    EXPECT_EQ(result.nodes, 5u);
    ExactCover::Options one = With({});
    one.limit = 1;
    EXPECT_TRUE(cover.Search(one).capped);
    // The matrix is left as it was: a second search finds the same.
    EXPECT_EQ(cover.Search(all).covers, 1u);
}

TEST_P(ExactCoverEngines, CountsUpToTheLimitAndStopsAtTheNodeBudget) {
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
        ExactCover::Options options = With({});
        options.limit = c.limit;
        const ExactCover::Result result = cover.Search(options);
        EXPECT_EQ(result.covers, c.covers) << c.limit;
        EXPECT_EQ(result.capped, c.capped) << c.limit;
    }
    ExactCover::Options tight = All();
    tight.maxNodes = 2;
    const ExactCover::Result stopped = cover.Search(tight);
    EXPECT_TRUE(stopped.outOfNodes);
    EXPECT_EQ(stopped.nodes, 2u);
    EXPECT_LT(stopped.covers, 3u);
}

TEST_P(ExactCoverEngines, ACancelledSearchStopsWithinAFewThousandRows) {
    // Cells in a row, covered by single cells or by pairs of neighbours: more covers than any search
    // here could count, on a board of one word and on a wide one.
    for (const std::size_t cells : {std::size_t{40}, std::size_t{100}}) {
        ExactCover cover(cells, {});
        for (std::size_t c = 0; c < cells; ++c) {
            cover.AddRow(std::vector<int>{static_cast<int>(c)});
            if (c + 1 < cells) cover.AddRow(std::vector<int>{static_cast<int>(c), static_cast<int>(c + 1)});
        }
        std::atomic<bool> cancel{false};
        ExactCover::Options options = All();
        options.cancel = &cancel;
        options.maxNodes = 20000;
        EXPECT_TRUE(cover.Search(options).outOfNodes) << cells;
        EXPECT_EQ(cover.Search(options).nodes, 20000u) << cells << ": a flag that stays false stops nothing";
        cancel = true;
        options.maxNodes = 0;
        const ExactCover::Result stopped = cover.Search(options);
        EXPECT_TRUE(stopped.outOfNodes) << cells;
        EXPECT_LE(stopped.nodes, 4096u) << cells;
    }
}

TEST_P(ExactCoverEngines, SecondaryColumnsHoldAtMostTheirCapacity) {
    // Two cells, each coverable by a row that uses one copy of the same thing (secondary column 0).
    for (const auto& [capacity, covers] :
         std::vector<std::pair<int, std::uint64_t>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}) {
        ExactCover cover(2, {capacity});
        const int thing[] = {0};
        const int a[] = {0};
        const int b[] = {1};
        cover.AddRow(a, thing);
        cover.AddRow(b, thing);
        EXPECT_EQ(cover.Search(All()).covers, covers) << capacity;
    }
    // A column without capacity shuts out its rows even where one of them alone would cover, and
    // when they are added after other rows.
    ExactCover shut(1, {1, 0});
    const int only[] = {0};
    const int roomy[] = {0};
    const int none[] = {1};
    shut.AddRow(only, none);
    EXPECT_EQ(shut.Search(All()).covers, 0u);
    shut.AddRow(only, roomy);
    shut.AddRow(only, none);
    EXPECT_EQ(Covers(shut, All()), (std::vector<Rows>{{1}}));
    // Left unused, a secondary column is no constraint.
    ExactCover loose(1, {1, 1});
    const int cell[] = {0};
    const int second[] = {1};
    loose.AddRow(cell, second);
    EXPECT_EQ(loose.Search(With({})).covers, 1u);
}

TEST_P(ExactCoverEngines, NeedOneOfCountsOnlyCoversWithAFlaggedRow) {
    ExactCover cover(3, {});
    for (const std::vector<int>& row : std::vector<std::vector<int>>{{0}, {1}, {2}, {0, 1}, {1, 2}})
        cover.AddRow(row);
    const std::vector<std::uint8_t> pairs = {0, 0, 0, 1, 1};
    ExactCover::Options options = All();
    options.needOneOf = pairs;
    EXPECT_EQ(Covers(cover, options), (std::vector<Rows>{{0, 4}, {2, 3}}));
    const std::vector<std::uint8_t> none = {0, 0, 0, 0, 0};
    options.needOneOf = none;
    EXPECT_EQ(cover.Search(options).covers, 0u);
    const std::vector<std::uint8_t> wrongSize = {1};
    options.needOneOf = wrongSize;
    EXPECT_THROW(cover.Search(options), std::invalid_argument);
}

TEST_P(ExactCoverEngines, EdgeCasesOfTheMatrix) {
    // No primary column: the empty choice covers everything.
    ExactCover empty(0, {});
    EXPECT_EQ(empty.Search(With({})).covers, 1u);
    // A column no row holds cannot be covered.
    ExactCover hole(2, {});
    const int first[] = {0};
    hole.AddRow(first);
    EXPECT_EQ(hole.Search(With({})).covers, 0u);
    // Repeated columns in a row count once; columns beyond the matrix are refused.
    ExactCover twice(1, {1});
    const int again[] = {0, 0};
    twice.AddRow(again, again);
    EXPECT_EQ(twice.Search(With({})).covers, 1u);
    const int beyond[] = {1};
    EXPECT_THROW(twice.AddRow(beyond), std::out_of_range);
    EXPECT_THROW(twice.AddRow(first, beyond), std::out_of_range);
    const int negative[] = {-1};
    EXPECT_THROW(twice.AddRow(negative), std::out_of_range);
    // Neighbours: one list per primary column, each a column of the matrix or -1 for none.
    EXPECT_THROW(twice.SetNeighbours({}), std::invalid_argument);
    EXPECT_THROW(twice.SetNeighbours({{1}}), std::out_of_range);
    EXPECT_THROW(twice.SetNeighbours({{-2}}), std::out_of_range);
    twice.SetNeighbours({{-1, 0}});
    EXPECT_EQ(twice.Search(With({})).covers, 1u);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ExactCoverEngines, testing::Values(Engine::Bitmask, Engine::Tables),
                         [](const testing::TestParamInfo<Engine>& param) {
                             return param.param == Engine::Bitmask ? "Bitmask" : "Tables";
                         });

TEST(ExactCover, BothEnginesCountTheSameOnRandomMatrices) {
    // Small random matrices with a few secondary columns of capacity 0 to 3: hundreds of searches
    // where the two engines must agree, with and without a limit.
    std::uint32_t state = 12345;
    auto next = [&](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    // The last trials are taller than a level ever is: past 64 rows, and past the rows a solver keeps
    // in itself (256), where it moves them to the heap; there the count stops at 3.
    for (int trial = 0; trial < 330; ++trial) {
        const bool tall = trial >= 300;
        const std::size_t primary = 1 + next(12);
        std::vector<int> capacities(next(4));
        for (int& c : capacities) c = static_cast<int>(next(4));  // none, or room for 1 to 3
        ExactCover cover(primary, capacities);
        const std::size_t rows = tall ? 65 + next(400) : 1 + next(40);
        for (std::size_t r = 0; r < rows; ++r) {
            std::vector<int> p;
            std::vector<int> s;
            for (std::size_t c = 0; c < primary; ++c)
                if (next(4) == 0) p.push_back(static_cast<int>(c));
            for (std::size_t j = 0; j < capacities.size(); ++j)
                if (next(3) == 0) s.push_back(static_cast<int>(j));
            cover.AddRow(p, s);
        }
        for (std::uint64_t limit : {0u, 1u, 3u}) {
            if (tall && limit == 0) continue;
            ExactCover::Options options;
            options.limit = limit;
            options.engine = Engine::Bitmask;
            const ExactCover::Result bits = cover.Search(options);
            options.engine = Engine::Tables;
            const ExactCover::Result tables = cover.Search(options);
            ASSERT_EQ(bits.covers, tables.covers) << "trial " << trial << " limit " << limit;
            ASSERT_EQ(bits.capped, tables.capped) << "trial " << trial << " limit " << limit;
        }
    }
}

// Matrices of 65 to 256 primary columns, for the wide bit sets: a planted cover of rows of one to
// four columns each, and as many again of such rows at random, so that covers abound. Both engines
// must count the same up to a limit.
TEST(ExactCover, BothEnginesCountTheSameOnWideMatrices) {
    std::uint32_t state = 777;
    auto next = [&](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    int withCovers = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const std::size_t primary = 65 + next(192);
        std::vector<int> capacities(next(5));
        for (int& c : capacities) c = static_cast<int>(next(4));
        ExactCover cover(primary, capacities);
        std::vector<int> order(primary);
        for (std::size_t c = 0; c < primary; ++c) order[c] = static_cast<int>(c);
        for (std::size_t c = primary - 1; c > 0; --c)
            std::swap(order[c], order[next(static_cast<std::uint32_t>(c + 1))]);
        auto secondary = [&] {
            std::vector<int> s;
            for (std::size_t j = 0; j < capacities.size(); ++j)
                if (next(6) == 0) s.push_back(static_cast<int>(j));
            return s;
        };
        for (std::size_t at = 0; at < primary;) {
            const std::size_t width = std::min<std::size_t>(primary - at, 1 + next(4));
            const std::vector<int> row(order.begin() + static_cast<std::ptrdiff_t>(at),
                                       order.begin() + static_cast<std::ptrdiff_t>(at + width));
            cover.AddRow(row, secondary());
            at += width;
        }
        for (std::size_t r = 0, extra = primary / 2; r < extra; ++r) {
            std::vector<int> row;
            for (std::size_t k = 0, width = 1 + next(4); k < width; ++k)
                row.push_back(static_cast<int>(next(static_cast<std::uint32_t>(primary))));
            cover.AddRow(row, secondary());
        }
        for (std::uint64_t limit : {1u, 5u}) {
            ExactCover::Options options;
            options.limit = limit;
            options.engine = Engine::Bitmask;
            const ExactCover::Result bits = cover.Search(options);
            options.engine = Engine::Tables;
            const ExactCover::Result tables = cover.Search(options);
            ASSERT_EQ(bits.covers, tables.covers) << "trial " << trial << " limit " << limit;
            ASSERT_EQ(bits.capped, tables.capped) << "trial " << trial << " limit " << limit;
            withCovers += bits.covers > 0;
        }
        // Only covers with one of a few flagged rows, as the solver asks for a redundant piece.
        std::vector<std::uint8_t> flagged(cover.Rows());
        for (std::uint8_t& f : flagged) f = next(8) == 0 ? 1 : 0;
        ExactCover::Options options;
        options.limit = 3;
        options.needOneOf = flagged;
        options.engine = Engine::Bitmask;
        const std::vector<Rows> bits = Covers(cover, options);
        options.engine = Engine::Tables;
        const std::vector<Rows> tables = Covers(cover, options);
        ASSERT_EQ(bits.size(), tables.size()) << "trial " << trial;
        for (const Rows& rows : bits)
            ASSERT_TRUE(
                std::any_of(rows.begin(), rows.end(), [&](std::size_t r) { return flagged[r] != 0; }));
    }
    EXPECT_GT(withCovers, 20);
}

TEST(ExactCover, TheBitmaskEngineTakesUpTo256PrimaryAnd64SecondaryColumns) {
    ExactCover::Options options;
    options.engine = Engine::Bitmask;
    for (const auto& [primary, secondary] : std::vector<std::pair<int, int>>{{257, 0}, {1, 65}}) {
        ExactCover beyond(static_cast<std::size_t>(primary),
                          std::vector<int>(static_cast<std::size_t>(secondary), 1));
        options.engine = Engine::Bitmask;
        EXPECT_THROW(beyond.Search(options), std::invalid_argument) << primary;
        options.engine = Engine::Auto;  // falls back to the tables
        EXPECT_EQ(beyond.Search(options).covers, 0u) << primary;
    }
    // At each width's edge, one row over every column, and a second cover of two halves.
    for (int width : {64, 65, 128, 129, 256}) {
        ExactCover full(static_cast<std::size_t>(width), std::vector<int>(64, 1));
        std::vector<int> all(static_cast<std::size_t>(width));
        for (int c = 0; c < width; ++c) all[static_cast<std::size_t>(c)] = c;
        const std::vector<int> secondary(all.begin(), all.begin() + 64);
        full.AddRow(all, secondary);
        const std::vector<int> low(all.begin(), all.begin() + width / 2);
        const std::vector<int> high(all.begin() + width / 2, all.end());
        full.AddRow(low);
        full.AddRow(high);
        options.engine = Engine::Bitmask;
        options.limit = 0;
        EXPECT_EQ(full.Search(options).covers, 2u) << width;
    }
}

}  // namespace
}  // namespace hexfill
