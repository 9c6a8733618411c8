#include "rules/level_solver.h"

#include <algorithm>
#include <unordered_map>

#include "rules/hex_grid.h"
#include "rules/shape_rules.h"

namespace hexfill {

namespace {

// Pieces of one look, in the order they take the shape's places in a solution: designed pieces
// before redundant ones, so that a solution reads as the designer's wherever it can.
struct ShapeGroup {
    std::vector<std::size_t> members;  // indices into the pieces
    bool hasRedundant = false;
};

std::vector<ShapeGroup> GroupSameShapes(const std::vector<PieceEntry>& pieces) {
    std::vector<ShapeGroup> groups;
    std::vector<std::size_t> sample;  // per group: the piece the others are compared with
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        std::size_t g = 0;
        while (g < groups.size() && !IsSameLook(pieces[p].cells, pieces[sample[g]].cells)) ++g;
        if (g == groups.size()) {
            groups.emplace_back();
            sample.push_back(p);
        }
        groups[g].members.push_back(p);
        groups[g].hasRedundant = groups[g].hasRedundant || pieces[p].isRedundant;
    }
    for (ShapeGroup& group : groups) {
        std::stable_partition(group.members.begin(), group.members.end(),
                              [&](std::size_t p) { return !pieces[p].isRedundant; });
    }
    return groups;
}

// The column of each playable cell: a table over the cells' bounding box when that is small, as it
// is for every real board, else a hash table.
class CellIndex {
  public:
    explicit CellIndex(const std::vector<GridCoord>& cells) {
        if (cells.empty()) return;
        float minX = cells.front().x, maxX = minX, minY = cells.front().y, maxY = minY;
        for (GridCoord c : cells) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        const double area = (double(maxX) - minX + 1) * (double(maxY) - minY + 1);
        if (area <= 4.0 * double(cells.size()) + 1024) {
            minX_ = minX;
            minY_ = minY;
            width_ = static_cast<long long>(maxX - minX) + 1;
            height_ = static_cast<long long>(maxY - minY) + 1;
            table_.assign(static_cast<std::size_t>(width_ * height_), -1);
            for (std::size_t i = 0; i < cells.size(); ++i) table_[Slot(cells[i])] = static_cast<int>(i);
        } else {
            for (std::size_t i = 0; i < cells.size(); ++i) hash_.emplace(cells[i], static_cast<int>(i));
        }
    }
    // -1 for a coordinate that is not a playable cell.
    int Find(GridCoord c) const {
        if (table_.empty()) {
            const auto it = hash_.find(c);
            return it == hash_.end() ? -1 : it->second;
        }
        const double x = double(c.x) - minX_;
        const double y = double(c.y) - minY_;
        if (x < 0 || y < 0 || x >= double(width_) || y >= double(height_)) return -1;
        return table_[Slot(c)];
    }

  private:
    std::size_t Slot(GridCoord c) const {
        return static_cast<std::size_t>(static_cast<long long>(c.x - minX_) * height_ +
                                        static_cast<long long>(c.y - minY_));
    }
    float minX_ = 0, minY_ = 0;
    long long width_ = 0, height_ = 0;
    std::vector<int> table_;
    std::unordered_map<GridCoord, int, GridCoordHash> hash_;
};

// Where piece p's anchor goes so that it lies on the cells of `place` (a row of a piece of the same
// look). The cells may be listed in another order than p's, and so the anchor may be another cell.
GridCoord AnchorOn(const LevelMatrix& matrix, std::size_t p, const LevelMatrix::Row& place) {
    if (static_cast<std::size_t>(place.piece) == p) return place.anchor;
    std::vector<int> wanted = place.cells;
    std::sort(wanted.begin(), wanted.end());
    std::vector<int> cells;
    for (const LevelMatrix::Row& row : matrix.rows) {
        if (static_cast<std::size_t>(row.piece) != p || row.cells.size() != wanted.size()) continue;
        cells = row.cells;
        std::sort(cells.begin(), cells.end());
        if (cells == wanted) return row.anchor;
    }
    return place.anchor;  // not reached: pieces of one look lie on the same sets of cells
}

}  // namespace

LevelMatrix BuildLevelMatrix(const LevelLayout& layout) {
    LevelMatrix matrix;
    for (const PositionEntry& entry : layout.positions) {
        // The parser refuses a repeated playable cell; a stone on one does not hide it.
        if (!entry.isStone) matrix.cells.push_back(entry.coord);
    }
    matrix.pieceCount = layout.pieces.size();
    const CellIndex index(matrix.cells);
    std::vector<int> cells;
    for (std::size_t p = 0; p < layout.pieces.size(); ++p) {
        const PieceEntry& piece = layout.pieces[p];
        // MoveShape gives one of two patterns of offsets, by whether the anchor moves an even or an
        // odd number of columns: take both from it once, then only add the anchor.
        const GridCoord own = piece.cells.front();
        const std::vector<GridCoord> sameParity = MoveShape(piece.cells, {own.x, 0});
        const std::vector<GridCoord> otherParity = MoveShape(piece.cells, {own.x + 1, 0});
        for (GridCoord anchor : matrix.cells) {
            const bool same = (static_cast<long long>(anchor.x) - static_cast<long long>(own.x)) % 2 == 0;
            const std::vector<GridCoord>& moved = same ? sameParity : otherParity;
            const GridCoord base = same ? GridCoord{own.x, 0} : GridCoord{own.x + 1, 0};
            cells.clear();
            bool fits = true;
            for (GridCoord c : moved) {
                const int column = index.Find(anchor + (c - base));
                if (column < 0) {
                    fits = false;
                    break;
                }
                // A cell listed twice in a piece is one tile's place: the piece lies on it once.
                if (std::find(cells.begin(), cells.end(), column) == cells.end()) cells.push_back(column);
            }
            if (fits) matrix.rows.push_back({static_cast<int>(p), anchor, cells});
        }
    }
    return matrix;
}

ExactCover MakeExactCover(const LevelMatrix& matrix) {
    ExactCover cover(matrix.cells.size(), std::vector<int>(matrix.pieceCount, 1));
    for (const LevelMatrix::Row& row : matrix.rows) {
        const int piece[] = {row.piece};
        cover.AddRow(row.cells, piece);
    }
    return cover;
}

LevelSolveResult SolveLevel(const LevelLayout& layout, const SolveOptions& options) {
    LevelSolveResult result;
    const LevelMatrix matrix = BuildLevelMatrix(layout);
    if (matrix.cells.empty()) return result;

    // One secondary column per shape, with room for as many pieces as have that shape, and the rows
    // of one piece of it: each set of places of a shape is then searched once, whichever of the
    // same-looking pieces would fill them.
    const std::vector<ShapeGroup> groups = GroupSameShapes(layout.pieces);
    std::vector<int> capacities;
    std::vector<int> groupOf(layout.pieces.size(), 0);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        capacities.push_back(static_cast<int>(groups[g].members.size()));
        for (std::size_t p : groups[g].members) groupOf[p] = static_cast<int>(g);
    }
    ExactCover cover(matrix.cells.size(), capacities);
    if (matrix.cells.size() > 64) {
        // A board beyond one word of cells is searched with rounds that lay pieces tight against
        // what is covered and against the edge (a stone is an edge too).
        const CellIndex index(matrix.cells);
        std::vector<std::vector<int>> neighbours(matrix.cells.size());
        for (std::size_t c = 0; c < matrix.cells.size(); ++c)
            for (GridCoord n : GetNeighbours(matrix.cells[c])) neighbours[c].push_back(index.Find(n));
        cover.SetNeighbours(std::move(neighbours));
    }
    std::vector<const LevelMatrix::Row*> rowOf;
    std::vector<std::uint8_t> decoyRow;
    for (const LevelMatrix::Row& row : matrix.rows) {
        const auto p = static_cast<std::size_t>(row.piece);
        const int g = groupOf[p];
        if (groups[static_cast<std::size_t>(g)].members.front() != p) continue;
        const int column[] = {g};
        cover.AddRow(row.cells, column);
        rowOf.push_back(&row);
        decoyRow.push_back(groups[static_cast<std::size_t>(g)].hasRedundant ? 1 : 0);
    }

    ExactCover::Options search;
    search.limit = options.limit;
    search.maxNodes = options.maxNodes;
    search.cancel = options.cancel;
    search.onCover = [&](std::span<const std::size_t> chosen) {
        for (std::size_t r : chosen) result.decoyUsed = result.decoyUsed || decoyRow[r] != 0;
        if (!options.keepSolutions) return;
        // Rows were added in anchor order within a shape, so sorting the chosen rows puts each
        // shape's places in that order; the shape's pieces take them in group order.
        std::vector<std::size_t> rows(chosen.begin(), chosen.end());
        std::sort(rows.begin(), rows.end());
        std::vector<std::size_t> used(groups.size(), 0);
        std::vector<PiecePlacement> solution;
        for (std::size_t r : rows) {
            const auto g = static_cast<std::size_t>(groupOf[static_cast<std::size_t>(rowOf[r]->piece)]);
            const std::size_t p = groups[g].members[used[g]++];
            solution.push_back({layout.pieces[p].id, AnchorOn(matrix, p, *rowOf[r])});
        }
        std::sort(solution.begin(), solution.end(),
                  [](const PiecePlacement& a, const PiecePlacement& b) { return a.id < b.id; });
        result.found.push_back(std::move(solution));
    };
    const ExactCover::Result counted = cover.Search(search);
    result.solutions = counted.covers;
    result.capped = counted.capped;
    result.nodes = counted.nodes;
    result.outOfNodes = counted.outOfNodes;

    // The limit may have stopped the count before a solution with a redundant shape came up: look for
    // one on purpose.
    const bool anyDecoy = std::find(decoyRow.begin(), decoyRow.end(), 1) != decoyRow.end();
    if (counted.capped && !result.decoyUsed && anyDecoy) {
        ExactCover::Options decoy;
        decoy.limit = 1;
        decoy.needOneOf = decoyRow;
        decoy.cancel = options.cancel;
        if (options.maxNodes != 0)
            decoy.maxNodes = options.maxNodes - std::min(options.maxNodes, counted.nodes);
        if (options.maxNodes != 0 && decoy.maxNodes == 0) {
            result.outOfNodes = true;
        } else {
            const ExactCover::Result found = cover.Search(decoy);
            result.decoyUsed = found.covers > 0;
            result.nodes += found.nodes;
            result.outOfNodes = found.outOfNodes;
        }
    }
    return result;
}

}  // namespace hexfill
