/*
 * Divides a set of cells into random connected pieces and gives each piece a first tray place.
 * RandomPartition draws seeds from a shrinking list, copies the cells left over into a FreeCells
 * lookup and lets the pieces grow in passes; the caller's draw function makes each choice and Draw
 * checks the answer. WriteGeneratedPieces takes places from GeneratedTrayPlaces and joins cells
 * and places into text, while CellsInNoPiece lists the cells that growth did not reach. SeededDraw
 * is a repeatable source of such draws.
 */
#include "rules/random_partition.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <unordered_set>

#include "rules/hex_grid.h"
#include "rules/layout_strings.h"

namespace hexfill {
namespace {

// The tray is 17 places wide: the places of one row are spread over it.
constexpr int TRAY_SPREAD = 17;

// Each answer is checked before it serves as an index, so a wrong one ends in an exception and not
// in a read past the list. The count must be at least 1; RandomPartition sees to that before both
// of its calls.
std::size_t Draw(const DrawIndex& draw, std::size_t count) {
    const int k = draw(static_cast<int>(count));
    if (k < 0 || static_cast<std::size_t>(k) >= count)
        throw std::out_of_range("a random draw gave " + std::to_string(k) + ", outside 0.." +
                                std::to_string(count - 1));
    return static_cast<std::size_t>(k);
}

// The cells of a set not taken yet.
class FreeCells {
  public:
    explicit FreeCells(const std::vector<GridCoord>& cells) {
        if (cells.empty()) return;
        double minX = cells.front().x, maxX = minX, minY = cells.front().y, maxY = minY;
        for (GridCoord c : cells) {
            minX = std::min<double>(minX, c.x);
            maxX = std::max<double>(maxX, c.x);
            minY = std::min<double>(minY, c.y);
            maxY = std::max<double>(maxY, c.y);
        }
        // The box is measured in double, so cells far apart cannot overflow an integer before this
        // test. A table may have four slots per cell plus 1024: 100 cells allow 1424 slots, so a
        // 30 by 40 box gets a table and a 40 by 40 box the hash set.
        if ((maxX - minX + 1) * (maxY - minY + 1) <= 4.0 * double(cells.size()) + 1024) {
            minX_ = minX;
            minY_ = minY;
            width_ = static_cast<long long>(maxX - minX) + 1;
            height_ = static_cast<long long>(maxY - minY) + 1;
            table_.assign(static_cast<std::size_t>(width_ * height_), 0);
            for (GridCoord c : cells) table_[Slot(c)] = 1;
        } else {
            hash_.insert(cells.begin(), cells.end());
            hashed_ = true;
        }
    }
    bool Contains(GridCoord c) const {
        if (hashed_) return hash_.contains(c);
        const double x = double(c.x) - minX_;
        const double y = double(c.y) - minY_;
        // Neighbours of an edge cell can lie outside the box, and Slot does no range check, so
        // they must be turned away here. A set built from no cells keeps both sizes at 0 and
        // contains nothing.
        if (x < 0 || y < 0 || x >= double(width_) || y >= double(height_)) return false;
        return table_[Slot(c)] != 0;
    }
    // Only for a cell it contains.
    void Take(GridCoord c) {
        if (hashed_) {
            hash_.erase(c);
        } else {
            table_[Slot(c)] = 0;
        }
    }

  private:
    // Slots run column by column: with minX_ 3, minY_ 2 and height_ 5, cell (4,6) gives 1 * 5 + 4
    // = 9.
    std::size_t Slot(GridCoord c) const {
        return static_cast<std::size_t>(static_cast<long long>(double(c.x) - minX_) * height_ +
                                        static_cast<long long>(double(c.y) - minY_));
    }
    double minX_ = 0, minY_ = 0;
    long long width_ = 0, height_ = 0;
    std::vector<std::uint8_t> table_;
    bool hashed_ = false;
    std::unordered_set<GridCoord, GridCoordHash> hash_;
};

}  // namespace

std::optional<std::vector<std::vector<GridCoord>>> RandomPartition(std::span<const GridCoord> cells,
                                                                   int pieceCount, const DrawIndex& draw) {
    std::vector<GridCoord> free(cells.begin(), cells.end());
    std::vector<std::vector<GridCoord>> pieces;
    if (pieceCount <= 0) return pieces;
    // This also catches an empty board. Counts below zero have already returned, so the cast
    // cannot turn one into a huge number.
    if (static_cast<std::size_t>(pieceCount) > free.size()) return std::nullopt;
    for (int i = 0; i < pieceCount; ++i) {
        const std::size_t k = Draw(draw, free.size());
        pieces.push_back({free[k]});
        // Erasing keeps the order of the other cells, which fixes what each later draw means;
        // filling the gap with the last cell would give other pieces for the same draws.
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // Pieces still growing, by index into `pieces`, in seed order.
    std::vector<std::size_t> growing(pieces.size());
    for (std::size_t i = 0; i < growing.size(); ++i) growing[i] = i;
    // Which cells are still free, asked for every neighbour of every piece cell on every step: a
    // table over the cells' bounding box when that is small, as a drawn board's is; a hash set else.
    FreeCells isFree(free);
    std::size_t freeCount = free.size();
    std::vector<GridCoord> candidates;
    while (!growing.empty() && freeCount > 0) {
        // The pass walks a copy, because a piece that cannot grow is erased from `growing` on its
        // turn.
        const std::vector<std::size_t> pass = growing;
        for (std::size_t p : pass) {
            candidates.clear();
            for (GridCoord cell : pieces[p])
                for (GridCoord n : GetNeighbours(cell))
                    if (isFree.Contains(n)) candidates.push_back(n);
            // Also reached when an earlier piece of this pass took the last free cell, so Draw is
            // never asked to choose among zero candidates.
            if (candidates.empty()) {
                growing.erase(std::find(growing.begin(), growing.end(), p));
                continue;
            }
            const GridCoord taken = candidates[Draw(draw, candidates.size())];
            pieces[p].push_back(taken);
            isFree.Take(taken);
            --freeCount;
        }
    }
    for (auto& piece : pieces)
        std::stable_sort(piece.begin(), piece.end(),
                         [](GridCoord a, GridCoord b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return pieces;
}

std::vector<GridCoord> GeneratedTrayPlaces(std::size_t count) {
    std::vector<GridCoord> places;
    if (count == 0) return places;
    // n stops at 18, where 17 / 18 gives step 0 and so column 1 for every piece.
    const int n =
        count > static_cast<std::size_t>(TRAY_SPREAD) + 1 ? TRAY_SPREAD + 1 : static_cast<int>(count);
    int step = TRAY_SPREAD / n;
    int rows = 1;
    if (step == 1) {
        // Nine to seventeen pieces do not fit one row: two rows, each piece half a spread apart.
        step = TRAY_SPREAD / (n / 2);
        rows = 2;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Three pieces: step 17 / 3 = 5 gives columns 1, 3 and 6, all in row 2. Nine pieces: step
        // 17 / 9 = 1 is replaced by 17 / 4 = 4, which gives columns 1, 3, 5 and on to 17, in rows
        // 1 and 4 by turns.
        const long long column = (static_cast<long long>(i) * step) / 2 + 1;
        const int row = rows == 1 ? 2 : (i % 2 == 0 ? 1 : 4);
        places.push_back({static_cast<float>(column), static_cast<float>(row)});
    }
    return places;
}

std::string WriteGeneratedPieces(const std::vector<std::vector<GridCoord>>& pieces) {
    const std::vector<GridCoord> places = GeneratedTrayPlaces(pieces.size());
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) text += WritePieceEntry(pieces[i], places[i], false);
    return text;
}

std::vector<GridCoord> CellsInNoPiece(std::span<const GridCoord> cells,
                                      const std::vector<std::vector<GridCoord>>& pieces) {
    std::unordered_set<GridCoord, GridCoordHash> held;
    for (const auto& piece : pieces) held.insert(piece.begin(), piece.end());
    std::vector<GridCoord> out;
    for (GridCoord c : cells)
        if (!held.contains(c)) out.push_back(c);
    return out;
}

std::uint64_t SeededDraw::Next() {
    // splitmix64: small, fast, and the same everywhere.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int SeededDraw::operator()(int count) {
    // A choice of one leaves state_ as it is, so it does not shift the draws after it. The test
    // also keeps a count of 0 away from the remainder below.
    if (count <= 1) return 0;
    // Rejection keeps the draw exactly uniform: values in the last, partial run of `count` are redrawn.
    const std::uint64_t range = static_cast<std::uint64_t>(count);
    // The greatest multiple of `count` that fits. For count 10, UINT64_MAX ends in 5, so the top
    // six values are redrawn and each remainder from 0 to 9 is left equally often.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t v = Next();
    while (v >= limit) v = Next();
    return static_cast<int>(v % range);
}

}  // namespace hexfill
