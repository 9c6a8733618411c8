#include "rules/level_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "rules/hex_grid.h"
#include "rules/level_file.h"
#include "rules/level_limits.h"
#include "rules/random_partition.h"
#include "rules/shape_rules.h"

namespace hexfill {
namespace {

namespace fs = std::filesystem;
using Placements = std::vector<PiecePlacement>;

LevelSolveResult Solve(const std::string& positions, const std::string& pieces, std::uint64_t limit,
                       bool keep = false) {
    SolveOptions options;
    options.limit = limit;
    options.keepSolutions = keep;
    return SolveLevel(ReadLevelLayout({positions, pieces}), options);
}

// Every solution of the plain matrix, where same-shaped pieces are told apart.
std::uint64_t PlainCount(const std::string& positions, const std::string& pieces) {
    ExactCover cover = MakeExactCover(BuildLevelMatrix(ReadLevelLayout({positions, pieces})));
    ExactCover::Options all;
    all.limit = 0;
    return cover.Search(all).covers;
}

// Empty when the placements cover every playable cell exactly once, each piece used at most once.
std::string CoverFault(const LevelLayout& layout, const Placements& solution) {
    std::set<std::pair<float, float>> playable;
    for (const PositionEntry& entry : layout.positions)
        if (!entry.isStone) playable.insert({entry.coord.x, entry.coord.y});
    std::set<std::pair<float, float>> covered;
    std::set<int> used;
    for (const PiecePlacement& placement : solution) {
        if (!used.insert(placement.id).second) return "piece " + std::to_string(placement.id) + " used twice";
        for (GridCoord c :
             MoveShape(layout.pieces[static_cast<std::size_t>(placement.id)].cells, placement.anchor)) {
            if (!playable.contains({c.x, c.y})) return ConvertToString(c) + " is not a free playable cell";
            if (!covered.insert({c.x, c.y}).second) return ConvertToString(c) + " covered twice";
        }
    }
    if (covered.size() != playable.size()) return "cells left uncovered";
    return "";
}

TEST(LevelSolver, CountsTheSolutionsOfSmallBoards) {
    struct Case {
        const char* name;
        std::string positions;
        std::string pieces;
        std::uint64_t solutions;  // all of them
        bool decoyUsed;
        std::uint64_t plain;  // with same-shaped pieces told apart
    };
    // A triangle T of (0,0) (0,1) (1,0), a single cell M, vertical pairs V.
    const std::vector<Case> cases = {
        {"one solution", "0,0|0,1|1,0|1,1|2,1|", "0,0-0,1-1,0-2,2|1,1-2,1-6,2|", 1, false, 1},
        {"two solutions: M above or below V", "0,0|0,1|0,2|", "0,0-1,1|0,1-0,2-3,1|", 2, false, 2},
        // The board's triangle is T turned round, and pieces only move.
        {"none", "0,1|1,0|1,1|", "0,0-0,1-1,0-2,2|", 0, false, 0},
        {"a stone is never covered", "0,0|0,1|0,2,s|", "5,0-5,1-5,2-2,2|0,0-0,1-4,2|", 1, false, 1},
        {"the redundant piece is needed", "0,0|0,1|0,2|1,0|", "0,0-0,1-1,0-2,2|9,9-6,2-r|", 1, true, 1},
        // V on the board leaves two cells apart that neither T nor M fills.
        {"the redundant piece is not needed", "0,0|0,1|0,2|1,0|", "0,0-0,1-1,0-2,2|0,2-6,2|5,5-5,6-9,2-r|", 1,
         false, 1},
        {"two same-shaped pieces count once", "0,0|0,1|1,0|1,1|", "0,0-0,1-2,2|1,0-1,1-5,2|", 1, false, 2},
        // A redundant V could take the place of either designed one: it is no decoy.
        {"a redundant piece of a used shape", "0,0|0,1|1,0|1,1|", "0,0-0,1-2,2|1,0-1,1-5,2|5,5-5,6-9,2-r|", 1,
         true, 6},
        // The same cells listed from the other end look the same on the board: a player cannot
        // tell the swap from the first solution.
        {"cell order is not part of the look", "0,0|0,1|1,0|1,1|", "0,0-0,1-2,2|1,1-1,0-5,2|", 1, false, 2},
        {"the same look from other anchors, across column parities", "5,5|4,6|6,5|4,5|3,5|2,6|",
         "5,5-4,6-6,5-9,9|4,5-3,5-2,6-9,9|", 1, false, 2},
        // A redundant piece that only lists a designed piece's cells in another order can take its
        // place.
        {"a redundant piece of a used look", "0,0|0,1|1,0|1,1|", "0,0-0,1-2,2|1,0-1,1-5,2|5,6-5,5-9,2-r|", 1,
         true, 6},
        // Completion is only tested when a piece lands, and nothing lands on an empty board; the
        // plain matrix knows nothing of landing and counts the empty choice.
        {"empty board", "", "0,0-1,1|", 0, false, 1},
        {"no pieces", "0,0|", "", 0, false, 0},
    };
    for (const Case& c : cases) {
        const LevelSolveResult all = Solve(c.positions, c.pieces, 0);
        EXPECT_EQ(all.solutions, c.solutions) << c.name;
        EXPECT_FALSE(all.capped) << c.name;
        EXPECT_EQ(all.decoyUsed, c.decoyUsed) << c.name;
        EXPECT_EQ(all.Unique(), c.solutions == 1) << c.name;
        EXPECT_EQ(PlainCount(c.positions, c.pieces), c.plain) << c.name;
        // The default limit of two gives the same answer for these small counts.
        const LevelSolveResult two = Solve(c.positions, c.pieces, 2);
        EXPECT_EQ(two.solutions, std::min<std::uint64_t>(c.solutions, 2)) << c.name;
        EXPECT_EQ(two.decoyUsed, c.decoyUsed) << c.name;
    }
}

TEST(LevelSolver, PiecesMoveByTheGridsTranslationOnOddAndEvenColumns) {
    struct Case {
        std::string positions;
        std::string piece;
        std::uint64_t solutions;
    };
    // (0,0)-(1,0): from an even column, the cell up and to the right. (1,0)-(2,0): from an odd
    // column, the cell down and to the right. Odd columns stand half a cell higher.
    const std::vector<Case> cases = {
        {"2,0|3,0|", "0,0-1,0-3,3|", 1},   // even anchor: the same two cells
        {"1,0|2,0|", "0,0-1,0-3,3|", 0},   // odd anchor: (2,0) is below (1,0)'s upper right
        {"1,0|2,1|", "0,0-1,0-3,3|", 1},   // ... which is (2,1)
        {"-1,0|0,1|", "0,0-1,0-3,3|", 1},  // column -1 is odd
        {"-2,0|-1,0|", "0,0-1,0-3,3|", 1}, {"3,0|4,0|", "1,0-2,0-3,3|", 1},
        {"0,1|1,0|", "1,0-2,0-3,3|", 1},  // even anchor: down and to the right is a row lower
        {"0,0|1,0|", "1,0-2,0-3,3|", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Solve(c.positions, c.piece, 0).solutions, c.solutions) << c.positions << " " << c.piece;
    }
}

TEST(LevelSolver, ReturnsTheSolutionsWithSameShapedPiecesInOrder) {
    // Three pairs of one shape, the redundant one first by id: the designed ones take the places,
    // in id order, and the places go in board order.
    const std::string board = "0,0|0,1|1,0|1,1|";
    const LevelSolveResult result = Solve(board, "5,5-5,6-9,2-r|0,0-0,1-2,2|1,0-1,1-5,2|", 0, true);
    ASSERT_EQ(result.found.size(), 1u);
    EXPECT_EQ(result.found[0], (Placements{{1, {0, 0}}, {2, {1, 0}}}));

    const std::string pieces = "0,0-1,1|0,1-0,2-3,1|";
    const LevelSolveResult two = Solve("0,0|0,1|0,2|", pieces, 0, true);
    ASSERT_EQ(two.found.size(), 2u);
    std::set<std::pair<float, float>> monoAnchors;
    for (const Placements& solution : two.found) {
        EXPECT_EQ(CoverFault(ReadLevelLayout({"0,0|0,1|0,2|", pieces}), solution), "");
        for (const PiecePlacement& p : solution)
            if (p.id == 0) monoAnchors.insert({p.anchor.x, p.anchor.y});
    }
    EXPECT_EQ(monoAnchors, (std::set<std::pair<float, float>>{{0, 0}, {0, 2}}));
    EXPECT_TRUE(Solve("0,0|0,1|0,2|", pieces, 0).found.empty());  // kept only when asked

    // Pieces of one look whose cells come in different orders: each gets the anchor that lays it
    // on its own place, not the anchor of the other's cell order.
    const std::string looks = "0,0|0,1|0,2|0,3|";
    const std::string reversed = "0,0-0,1-5,5|0,1-0,0-7,7|";
    const LevelSolveResult swapped = Solve(looks, reversed, 0, true);
    ASSERT_EQ(swapped.found.size(), 1u);
    EXPECT_EQ(CoverFault(ReadLevelLayout({looks, reversed}), swapped.found[0]), "");
    EXPECT_EQ(swapped.found[0], (Placements{{0, {0, 0}}, {1, {0, 3}}}));
}

TEST(LevelSolver, TheLimitCapsTheCountButNotTheDecoyAnswer) {
    // M above or below V, or the redundant vertical three alone. The search meets M and V first.
    const std::string board = "0,0|0,1|0,2|";
    const std::string pieces = "0,2-1,1|0,0-0,1-3,1|5,0-5,1-5,2-7,1-r|";
    struct Case {
        std::uint64_t limit;
        std::uint64_t solutions;
        bool capped;
    };
    for (const Case& c :
         {Case{1, 1, true}, Case{2, 2, true}, Case{3, 3, true}, Case{4, 3, false}, Case{0, 3, false}}) {
        const LevelSolveResult result = Solve(board, pieces, c.limit, true);
        EXPECT_EQ(result.solutions, c.solutions) << c.limit;
        EXPECT_EQ(result.capped, c.capped) << c.limit;
        EXPECT_FALSE(result.Unique()) << c.limit;
        EXPECT_TRUE(result.decoyUsed) << c.limit;
        EXPECT_GT(result.nodes, 0u);
    }
    // With one counted, the search only saw a solution without the redundant piece.
    const LevelSolveResult first = Solve(board, pieces, 1, true);
    ASSERT_EQ(first.found.size(), 1u);
    for (const PiecePlacement& p : first.found[0]) EXPECT_NE(p.id, 2);

    SolveOptions tight;
    tight.limit = 0;
    tight.maxNodes = 1;
    const LevelSolveResult stopped = SolveLevel(ReadLevelLayout({board, pieces}), tight);
    EXPECT_TRUE(stopped.outOfNodes);
    EXPECT_FALSE(stopped.Unique());
    EXPECT_LE(stopped.nodes, 1u);
}

TEST(LevelSolver, BoardsBeyondSixtyFourCellsAreSolvedToo) {
    // A column of 66 cells: a straight piece of 65 with a single cell above or below it.
    std::string positions;
    std::string straight;
    for (int r = 0; r < 66; ++r) positions += "0," + std::to_string(r) + "|";
    for (int r = 0; r < 65; ++r) straight += "0," + std::to_string(r) + "-";
    const std::string pieces = straight + "1,1|0,65-2,2|";
    const LevelSolveResult result = Solve(positions, pieces, 0, true);
    EXPECT_EQ(result.solutions, 2u);
    ASSERT_EQ(result.found.size(), 2u);
    const LevelLayout layout = ReadLevelLayout({positions, pieces});
    for (const Placements& solution : result.found) EXPECT_EQ(CoverFault(layout, solution), "");
}

// Hexagon boards of 91 cells cut into 18 pieces by the maker's random division: the wide bit sets
// (with their branch on a piece that must be laid) and the tables find the same solutions, and the
// level's own division is among them.
TEST(LevelSolver, BoardsOfNinetyOneCellsCountAlikeOnBothEngines) {
    std::vector<GridCoord> hexagon;
    for (int c = 0; c <= 10; ++c)
        for (int r = 0; r <= 20; ++r) {
            const int dq = c - 5;
            const int da = r - c / 2 - (10 - 5 / 2);
            if ((std::abs(dq) + std::abs(da) + std::abs(dq + da)) / 2 <= 5)
                hexagon.push_back({static_cast<float>(c), static_cast<float>(r)});
        }
    ASSERT_EQ(hexagon.size(), 91u);
    int compared = 0;
    for (std::uint64_t seed : {1u, 7u, 10u}) {
        SeededDraw draw(seed);
        const auto parts = RandomPartition(hexagon, 18, [&draw](int n) { return draw(n); });
        ASSERT_TRUE(parts);
        if (!CellsInNoPiece(hexagon, *parts).empty()) continue;
        const GameLevel level{WritePositions(hexagon), WriteGeneratedPieces(*parts)};
        const LevelMatrix matrix = BuildLevelMatrix(ReadLevelLayout(level));
        ExactCover cover = MakeExactCover(matrix);
        std::vector<std::vector<std::size_t>> found[2];
        for (int engine = 0; engine < 2; ++engine) {
            ExactCover::Options options;
            options.limit = 3;
            options.engine = engine == 0 ? ExactCover::Engine::Bitmask : ExactCover::Engine::Tables;
            options.onCover = [&](std::span<const std::size_t> rows) {
                found[engine].emplace_back(rows.begin(), rows.end());
                std::sort(found[engine].back().begin(), found[engine].back().end());
            };
            cover.Search(options);
            std::sort(found[engine].begin(), found[engine].end());
        }
        EXPECT_FALSE(found[0].empty()) << seed;
        EXPECT_EQ(found[0].size(), found[1].size()) << seed;
        for (const std::vector<std::size_t>& rows : found[0]) {
            std::vector<int> covered(hexagon.size(), 0);
            std::set<int> pieces;
            for (std::size_t r : rows) {
                EXPECT_TRUE(pieces.insert(matrix.rows[r].piece).second) << seed;
                for (int c : matrix.rows[r].cells) ++covered[static_cast<std::size_t>(c)];
            }
            EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), 91) << seed;
        }
        EXPECT_GE(SolveLevel(ReadLevelLayout(level)).solutions, 1u) << seed;
        ++compared;
    }
    EXPECT_GE(compared, 2);
}

// The cells next to each cell of a board, as SetNeighbours takes them.
std::vector<std::vector<int>> BoardNeighbours(const std::vector<GridCoord>& cells) {
    std::map<std::pair<float, float>, int> at;
    for (std::size_t i = 0; i < cells.size(); ++i) at[{cells[i].x, cells[i].y}] = static_cast<int>(i);
    std::vector<std::vector<int>> neighbours(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (GridCoord n : GetNeighbours(cells[i])) {
            const auto it = at.find({n.x, n.y});
            neighbours[i].push_back(it == at.end() ? -1 : it->second);
        }
    return neighbours;
}

// Boards beyond 64 cells go to the wide bit sets, which try rows widest first and in the order
// added by turns (and, told which cells lie side by side, the rows that pack tightest first, two
// ways), in rounds that keep a table of states searched to no cover. Whatever those find, the
// counts must be the plain search's (the table engine): on the plain matrix, on the matrix where
// same-shaped pieces share a column with room for them all (a use count of several per column in
// the table's key), and counting only covers that lay a flagged piece, as the decoy question does;
// each with and without the neighbours.
TEST(LevelSolver, WideBoardsCountAsThePlainSearchDoes) {
    struct Case {
        const char* name;
        int columns, rows, pieces;
        std::uint64_t seed, limit;
    };
    const std::vector<Case> cases = {
        {"every cover of a 70-cell board", 10, 7, 14, 1, 0},
        {"every cover, two covers", 10, 7, 14, 3, 0},
        {"every cover, same-shaped pieces", 11, 6, 16, 2, 0},
        {"every cover, more same-shaped pieces", 11, 6, 16, 3, 0},
        {"every cover, seventy of them", 11, 6, 16, 1, 0},
        {"a limit below the count, reached over rounds", 11, 6, 16, 1, 50},
        {"a limit above the count", 11, 6, 16, 3, 9},
        {"132 cells in four words", 12, 11, 44, 3, 3},
        // Searches of ten to forty thousand rows: covers found over several rounds, on both orders.
        {"a count to two over rounds", 11, 6, 14, 10, 2},
        {"a count to two over more rounds", 10, 8, 16, 7, 2},
        // Counted to one more than there are over rounds, where with the neighbours an order that
        // packs tightest is the one to search to the end: its rounds must have resumed exactly.
        {"a limit above the count, over rounds", 10, 7, 16, 12, 7},
        // 62 pieces: too many columns for the table's key, which is then not used.
        {"too many pieces for the table", 11, 6, 62, 1, 5},
    };
    using Engine = ExactCover::Engine;
    auto count = [](ExactCover& cover, Engine engine, std::uint64_t limit,
                    std::span<const std::uint8_t> needOneOf = {}) {
        ExactCover::Options options;
        options.limit = limit;
        options.engine = engine;
        options.needOneOf = needOneOf;
        std::set<std::vector<std::size_t>> distinct;
        options.onCover = [&](std::span<const std::size_t> rows) {
            std::vector<std::size_t> sorted(rows.begin(), rows.end());
            std::sort(sorted.begin(), sorted.end());
            EXPECT_TRUE(distinct.insert(sorted).second) << "a cover reported twice";
        };
        const ExactCover::Result result = cover.Search(options);
        EXPECT_EQ(distinct.size(), result.covers);
        EXPECT_FALSE(result.outOfNodes);
        return std::pair{result.covers, result.capped};
    };
    for (const Case& c : cases) {
        std::vector<GridCoord> cells;
        for (int x = 0; x < c.columns; ++x)
            for (int y = 0; y < c.rows; ++y) cells.push_back({static_cast<float>(x), static_cast<float>(y)});
        SeededDraw draw(c.seed);
        const auto parts = RandomPartition(cells, c.pieces, [&draw](int n) { return draw(n); });
        ASSERT_TRUE(parts) << c.name;
        ASSERT_TRUE(CellsInNoPiece(cells, *parts).empty()) << c.name;
        const LevelLayout layout = ReadLevelLayout({WritePositions(cells), WriteGeneratedPieces(*parts)});
        const LevelMatrix matrix = BuildLevelMatrix(layout);

        ExactCover plain = MakeExactCover(matrix);
        const auto expected = count(plain, Engine::Tables, c.limit);
        EXPECT_GE(expected.first, 1u) << c.name;
        // Flags on some places of pieces, not on whole pieces: whether one is laid is then not told
        // by the pieces used alone.
        std::vector<std::uint8_t> flagged;
        for (std::size_t r = 0; r < matrix.rows.size(); ++r) flagged.push_back(r % 7 == 0 ? 1 : 0);
        const auto expectedFlagged = count(plain, Engine::Tables, c.limit, flagged);
        EXPECT_EQ(count(plain, Engine::Bitmask, c.limit), expected) << c.name;
        EXPECT_EQ(count(plain, Engine::Bitmask, c.limit, flagged), expectedFlagged) << c.name;
        plain.SetNeighbours(BoardNeighbours(matrix.cells));
        EXPECT_EQ(count(plain, Engine::Bitmask, c.limit), expected) << c.name << ", neighbours";
        EXPECT_EQ(count(plain, Engine::Bitmask, c.limit, flagged), expectedFlagged)
            << c.name << ", neighbours";

        // Same-shaped pieces as one column with room for each of them, the rows of the first only.
        std::vector<int> shapeOf(layout.pieces.size());
        std::vector<std::size_t> firstOf;
        std::vector<int> capacities;
        for (std::size_t p = 0; p < layout.pieces.size(); ++p) {
            std::size_t g = 0;
            while (g < firstOf.size() && !IsSameLook(layout.pieces[p].cells, layout.pieces[firstOf[g]].cells))
                ++g;
            if (g == firstOf.size()) {
                firstOf.push_back(p);
                capacities.push_back(0);
            }
            ++capacities[g];
            shapeOf[p] = static_cast<int>(g);
        }
        ExactCover grouped(matrix.cells.size(), capacities);
        for (const LevelMatrix::Row& row : matrix.rows) {
            const int shape = shapeOf[static_cast<std::size_t>(row.piece)];
            if (firstOf[static_cast<std::size_t>(shape)] != static_cast<std::size_t>(row.piece)) continue;
            const int column[] = {shape};
            grouped.AddRow(row.cells, column);
        }
        const auto expectedGrouped = count(grouped, Engine::Tables, c.limit);
        EXPECT_EQ(count(grouped, Engine::Bitmask, c.limit), expectedGrouped) << c.name;
        grouped.SetNeighbours(BoardNeighbours(matrix.cells));
        EXPECT_EQ(count(grouped, Engine::Bitmask, c.limit), expectedGrouped) << c.name << ", neighbours";
    }
}

// The rounds of the wide engine share one budget of rows: maxNodes stops the search there, and so
// does the cancel flag, whichever round is running (with the neighbours, four orders of them).
void StopsAtTheBudgetAndOnCancel(ExactCover& cover) {
    ExactCover::Options options;
    options.limit = 2;
    const ExactCover::Result whole = cover.Search(options);
    ASSERT_EQ(whole.covers, 2u);
    // Past the first round: the budget holds in the second one too.
    ASSERT_GT(whole.nodes, 5000u);
    options.maxNodes = 5000;
    const ExactCover::Result stopped = cover.Search(options);
    EXPECT_TRUE(stopped.outOfNodes);
    EXPECT_FALSE(stopped.capped);
    EXPECT_EQ(stopped.nodes, 5000u);
    std::atomic<bool> cancel{true};
    options.maxNodes = 0;
    options.cancel = &cancel;
    const ExactCover::Result cancelled = cover.Search(options);
    EXPECT_TRUE(cancelled.outOfNodes);
    EXPECT_LE(cancelled.nodes, 4096u);
}

TEST(LevelSolver, TheWideRoundsStopAtTheNodeBudgetAndOnCancel) {
    std::vector<GridCoord> cells;
    for (int x = 0; x < 11; ++x)
        for (int y = 0; y < 6; ++y) cells.push_back({static_cast<float>(x), static_cast<float>(y)});
    SeededDraw draw(10);
    const auto parts = RandomPartition(cells, 14, [&draw](int n) { return draw(n); });
    ASSERT_TRUE(parts);
    const LevelMatrix matrix =
        BuildLevelMatrix(ReadLevelLayout({WritePositions(cells), WriteGeneratedPieces(*parts)}));
    for (const bool neighbours : {false, true}) {
        SCOPED_TRACE(neighbours ? "with the neighbours" : "plain");
        ExactCover cover = MakeExactCover(matrix);
        if (neighbours) cover.SetNeighbours(BoardNeighbours(matrix.cells));
        StopsAtTheBudgetAndOnCancel(cover);
    }
}

TEST(LevelSolver, EveryShippedLevelHasItsDesignedSolutionAmongFewSolutions) {
    std::size_t levels = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(HEXFILL_TEST_ASSETS_DIR) / "levels")) {
        if (entry.path().extension() != ".json") continue;
        ++levels;
        const std::string name = entry.path().string();
        const LevelLayout layout = ReadLevelLayout(ReadLevelFile(entry.path()));
        SolveOptions options;
        options.limit = 0;
        options.keepSolutions = true;
        const LevelSolveResult result = SolveLevel(layout, options);
        ASSERT_GE(result.solutions, 1u) << name;
        ASSERT_EQ(result.found.size(), result.solutions) << name;
        // The designed solution, read as which cells each shape's pieces cover; a found solution is
        // the same when it covers the same cells with the same shapes.
        auto cellsByShape = [&](const Placements& solution) {
            std::multiset<std::vector<std::pair<float, float>>> pieces;
            for (const PiecePlacement& p : solution) {
                std::vector<std::pair<float, float>> cells;
                for (GridCoord c : MoveShape(layout.pieces[static_cast<std::size_t>(p.id)].cells, p.anchor))
                    cells.push_back({c.x, c.y});
                pieces.insert(cells);
            }
            return pieces;
        };
        Placements designed;
        for (const PieceEntry& piece : layout.pieces)
            if (!piece.isRedundant) designed.push_back({piece.id, piece.cells.front()});
        bool designedFound = false;
        std::set<std::multiset<std::vector<std::pair<float, float>>>> distinct;
        for (const Placements& solution : result.found) {
            EXPECT_EQ(CoverFault(layout, solution), "") << name;
            designedFound = designedFound || cellsByShape(solution) == cellsByShape(designed);
            distinct.insert(cellsByShape(solution));
        }
        EXPECT_TRUE(designedFound) << name;
        EXPECT_EQ(distinct.size(), result.found.size()) << name << ": a solution is counted twice";
    }
    EXPECT_EQ(levels, 240u);
}

}  // namespace
}  // namespace hexfill
