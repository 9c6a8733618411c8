/*
 * Splits a board's cells into connected pieces by drawing seeds and growing them in turns, then
 * gives the pieces tray places and writes them as text. RandomPartition takes cells out of one
 * shrinking list, so each entry goes to at most one piece. A draw is an index into a list in its
 * current order, so changing the number, order or bounds of the draws changes the level that a
 * seed gives.
 */
#include "rules/random_partition.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "rules/hex_grid.h"
#include "rules/layout_strings.h"

namespace hexfill {
namespace {

// The tray is 17 places wide: the places of one row are spread over it.
constexpr int TRAY_SPREAD = 17;

std::size_t Draw(const DrawIndex& draw, std::size_t count) {
    const int k = draw(static_cast<int>(count));
    if (k < 0 || static_cast<std::size_t>(k) >= count)
        throw std::out_of_range("a random draw gave " + std::to_string(k) + ", outside 0.." +
                                std::to_string(count - 1));
    return static_cast<std::size_t>(k);
}

}  // namespace

std::optional<std::vector<std::vector<GridCoord>>> RandomPartition(std::span<const GridCoord> cells,
                                                                   int pieceCount, const DrawIndex& draw) {
    std::vector<GridCoord> free(cells.begin(), cells.end());
    std::vector<std::vector<GridCoord>> pieces;
    if (pieceCount <= 0) return pieces;
    if (static_cast<std::size_t>(pieceCount) > free.size()) return std::nullopt;
    // All seeds are drawn before any growth, so early pieces cannot use up the cells that later
    // ones start from. The check above keeps `free` non-empty at each of these draws.
    for (int i = 0; i < pieceCount; ++i) {
        const std::size_t k = Draw(draw, free.size());
        pieces.push_back({free[k]});
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // Pieces still growing, by index into `pieces`, in seed order.
    std::vector<std::size_t> growing(pieces.size());
    for (std::size_t i = 0; i < growing.size(); ++i) growing[i] = i;
    std::vector<std::size_t> candidates;  // indices into `free`
    while (!growing.empty() && !free.empty()) {
        // A copy, because a piece that stops growing is erased from `growing` while the pass runs.
        const std::vector<std::size_t> pass = growing;
        for (std::size_t p : pass) {
            candidates.clear();
            for (GridCoord cell : pieces[p])
                for (GridCoord n : GetNeighbours(cell)) {
                    const auto it = std::find(free.begin(), free.end(), n);
                    if (it != free.end()) candidates.push_back(static_cast<std::size_t>(it - free.begin()));
                }
            // `free` only shrinks, so a piece without candidates can never gain one later. When
            // `free` runs out in mid-pass, the pieces still to come leave here too.
            if (candidates.empty()) {
                growing.erase(std::find(growing.begin(), growing.end(), p));
                continue;
            }
            const std::size_t taken = candidates[Draw(draw, candidates.size())];
            pieces[p].push_back(free[taken]);
            // This shifts the indices behind `taken`, so candidates must be gathered afresh for
            // the next piece.
            free.erase(free.begin() + static_cast<std::ptrdiff_t>(taken));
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
    // Capped at 18, where the step becomes 17 / 18 = 0 and every column comes out as 1.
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
        // Half a step per piece, rounded down: 5 pieces have step 3 and columns 1, 2, 4, 5, 7; 9
        // pieces have step 4 and columns 1, 3, 5 and so on to 17.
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
    // A forced choice leaves the state as it was, so it does not shift later draws.
    if (count <= 1) return 0;
    // Rejection keeps the draw exactly uniform: values in the last, partial run of `count` are redrawn.
    const std::uint64_t range = static_cast<std::uint64_t>(count);
    // A multiple of `range`, so each remainder has equally many values below it. For a count of
    // 10, the six highest 64-bit values are redrawn.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t v = Next();
    while (v >= limit) v = Next();
    return static_cast<int>(v % range);
}

}  // namespace hexfill
