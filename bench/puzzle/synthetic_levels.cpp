#include "synthetic_levels.h"

#include <algorithm>
#include <random>
#include <unordered_set>

#include "rules/grid_coord.h"
#include "rules/hex_grid.h"
#include "rules/layout_strings.h"

namespace hexfill::bench {
namespace {

using CellSet = std::unordered_set<GridCoord, GridCoordHash>;

// Cells stay inside this box so that every coordinate is a whole number of zero or more, as the
// pieces string needs.
constexpr int BOX = 14;

bool InBox(GridCoord c) {
    return c.x >= 0 && c.y >= 0 && c.x < BOX && c.y < BOX;
}

int Pick(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Grows a connected set of `size` cells from `start`, each new cell a random neighbour of the set
// for which `allowed` holds. Stops early when there is none.
template <typename Allowed>
std::vector<GridCoord> Grow(std::mt19937& random, GridCoord start, int size, Allowed allowed) {
    std::vector<GridCoord> cells{start};
    CellSet taken{start};
    while (static_cast<int>(cells.size()) < size) {
        std::vector<GridCoord> frontier;
        for (GridCoord c : cells) {
            for (GridCoord n : GetNeighbours(c)) {
                if (InBox(n) && !taken.contains(n) && allowed(n)) frontier.push_back(n);
            }
        }
        if (frontier.empty()) break;
        const GridCoord next = frontier[static_cast<std::size_t>(Pick(random, 0, int(frontier.size()) - 1))];
        cells.push_back(next);
        taken.insert(next);
    }
    return cells;
}

GameLevel MakeOne(std::mt19937& random, const SyntheticSpec& spec) {
    const int cellCount = Pick(random, spec.minCells, spec.maxCells);
    const int pieceCount = Pick(random, spec.minPieces, spec.maxPieces);
    const std::vector<GridCoord> board =
        Grow(random, {BOX / 2, BOX / 2}, cellCount, [](GridCoord) { return true; });
    const CellSet onBoard(board.begin(), board.end());

    // Stones on free cells beside the board.
    std::vector<PositionEntry> positions;
    for (GridCoord c : board) positions.push_back({c, false});
    CellSet stones;
    for (int s = Pick(random, 0, spec.maxStones); s > 0; --s) {
        const GridCoord at = board[static_cast<std::size_t>(Pick(random, 0, int(board.size()) - 1))];
        for (GridCoord n : GetNeighbours(at)) {
            if (InBox(n) && !onBoard.contains(n) && stones.insert(n).second) {
                positions.push_back({n, true});
                break;
            }
        }
    }

    // Pieces grown side by side: the smallest piece that can still grow takes a random free
    // neighbour, until every cell belongs to a piece. Seeds are distinct board cells.
    std::vector<GridCoord> seeds = board;
    std::shuffle(seeds.begin(), seeds.end(), random);
    std::vector<std::vector<GridCoord>> pieces;
    CellSet owned;
    for (int p = 0; p < pieceCount; ++p) {
        pieces.push_back({seeds[static_cast<std::size_t>(p)]});
        owned.insert(seeds[static_cast<std::size_t>(p)]);
    }
    while (owned.size() < board.size()) {
        std::vector<std::size_t> order(pieces.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return pieces[a].size() < pieces[b].size(); });
        for (std::size_t p : order) {
            std::vector<GridCoord> frontier;
            for (GridCoord c : pieces[p]) {
                for (GridCoord n : GetNeighbours(c)) {
                    if (onBoard.contains(n) && !owned.contains(n)) frontier.push_back(n);
                }
            }
            if (frontier.empty()) continue;
            const GridCoord next =
                frontier[static_cast<std::size_t>(Pick(random, 0, int(frontier.size()) - 1))];
            pieces[p].push_back(next);
            owned.insert(next);
            break;
        }
    }

    std::vector<PieceEntry> entries;
    for (std::size_t p = 0; p < pieces.size(); ++p)
        entries.push_back({static_cast<int>(p), pieces[p], {0, 0}, false});
    // The redundant piece: a small shape anywhere in the box.
    const GridCoord start = board[static_cast<std::size_t>(Pick(random, 0, int(board.size()) - 1))];
    entries.push_back({static_cast<int>(pieces.size()),
                       Grow(random, start, Pick(random, 3, 5), [](GridCoord) { return true; }),
                       {0, 0},
                       true});
    return {WritePositionEntries(positions), WritePieces(entries)};
}

}  // namespace

std::vector<GameLevel> MakeSyntheticLevels(int count, const SyntheticSpec& spec, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<GameLevel> levels;
    for (int i = 0; i < count; ++i) levels.push_back(MakeOne(random, spec));
    return levels;
}

}  // namespace hexfill::bench
