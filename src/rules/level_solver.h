#pragma once
// Solving a level: the ways of laying its pieces that the game accepts as a completed board.
//
// A solution is a set of the level's pieces, each used at most once, redundant or not, that covers
// every playable cell exactly once (and so no stone and nothing off the board). A piece only moves:
// with its anchor on a playable cell it covers the cells that MoveShape gives, the rule a drop
// follows, and it keeps its shape and turn. Pieces of the same look (ShapeLook: the same cells once
// moved, whatever order they are listed in) are interchangeable: solutions that differ only by
// which of them lies where count once, since a player cannot tell them apart on the board.
// A board without playable cells has no solution, because completion is only tested when a piece
// lands.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/exact_cover.h"
#include "rules/grid_coord.h"
#include "rules/level_limits.h"

namespace hexfill {

// Where one piece lies: the board cell under its anchor.
struct PiecePlacement {
    int id = 0;
    GridCoord anchor;
    friend bool operator==(const PiecePlacement&, const PiecePlacement&) = default;
};

// The exact cover a level poses, in the plain form any exact-cover solver takes: a primary column
// for every playable cell (covered exactly once), a secondary column for every piece (used at most
// once), and a row for every piece and anchor cell where the whole piece lies on playable cells.
struct LevelMatrix {
    struct Row {
        int piece = 0;
        GridCoord anchor;
        std::vector<int> cells;  // column numbers of the cells it covers, in the piece's cell order
    };
    std::vector<GridCoord> cells;  // the playable cells, in `positions` order
    std::size_t pieceCount = 0;
    std::vector<Row> rows;  // by piece id, then by anchor in `positions` order
};
LevelMatrix BuildLevelMatrix(const LevelLayout& layout);
// The plain matrix as a solver. Unlike SolveLevel it tells same-shaped pieces apart, so it counts
// every way of handing them out, and it counts the empty choice on a board without cells.
ExactCover MakeExactCover(const LevelMatrix& matrix);

struct SolveOptions {
    std::uint64_t limit = 2;                    // count solutions up to this many; 0 counts them all
    std::uint64_t maxNodes = 0;                 // give up after this much search; 0 never gives up
    const std::atomic<bool>* cancel = nullptr;  // give up soon once it reads true (see ExactCover)
    bool keepSolutions = false;                 // also return the solutions counted
};

struct LevelSolveResult {
    std::uint64_t solutions = 0;  // counted, up to the limit
    bool capped = false;          // the count reached the limit: there may be more
    std::uint64_t nodes = 0;      // search effort: pieces tried on the board
    bool outOfNodes = false;      // gave up at maxNodes; the other fields are then partial
    // Some solution lays a redundant piece, or a piece of the same look as a redundant one (which the
    // redundant piece could then replace): the level has no true decoy. Decided over every solution,
    // not only over those counted before the limit.
    bool decoyUsed = false;
    // With keepSolutions: each solution as its pieces in id order. Of same-looking pieces, the
    // designed ones are used before the redundant ones, each group in id order, and they take the
    // places of their shape in `positions` order of the anchors.
    std::vector<std::vector<PiecePlacement>> found;

    // Exactly one solution, and the search shows there is no other.
    bool Unique() const { return solutions == 1 && !capped && !outOfNodes; }
};

LevelSolveResult SolveLevel(const LevelLayout& layout, const SolveOptions& options = {});

}  // namespace hexfill
