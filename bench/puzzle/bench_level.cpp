/*
 * Builds one fixed, solvable puzzle level for benchmarks and checks it. The board's cells are
 * listed along a single winding path, and cutting that path into consecutive runs gives pieces
 * that tile the board by construction. Cells and pieces are kept both as coordinates and as the
 * level's text form, and the check parses the text again and compares it with the coordinates.
 */
#include "bench_level.h"

#include <algorithm>
#include <unordered_set>

#include "rules/hex_grid.h"
#include "rules/layout_strings.h"

namespace hexfill::bench {
namespace {

constexpr int COLUMNS = 16;
constexpr int FULL_ROWS = 13;
// Fifteen full columns of 13 plus these 5 cells make 200. Column 14 is walked upwards and ends at
// row 12, so the short column has to keep its high rows for the path to continue into it.
constexpr int LAST_COLUMN_FIRST_ROW = 8;  // the last column keeps rows 8..12

BenchLevel Make() {
    BenchLevel b;
    // The snake: up the even columns, down the odd ones.
    for (int c = 0; c < COLUMNS; ++c) {
        const int first = c == COLUMNS - 1 ? LAST_COLUMN_FIRST_ROW : 0;
        std::vector<GridCoord> column;
        for (int r = first; r < FULL_ROWS; ++r) column.push_back({float(c), float(r)});
        if (c % 2 != 0) std::reverse(column.begin(), column.end());
        b.cells.insert(b.cells.end(), column.begin(), column.end());
    }
    std::vector<PieceEntry> entries;
    size_t next = 0;
    for (int i = 0; i < BENCH_PIECES; ++i) {
        // Three pieces in a row take 7 + 7 + 6 = 20 cells, so 30 pieces use up exactly 200.
        const size_t n = i % 3 == 2 ? 6 : 7;
        std::vector<GridCoord> piece(b.cells.begin() + long(next), b.cells.begin() + long(next + n));
        next += n;
        PieceEntry e;
        e.id = i;
        e.cells = piece;
        e.bottomPosition = {float((i % 6) * 3), float(i / 6)};
        entries.push_back(e);
        b.pieces.push_back(std::move(piece));
    }
    b.level.positions = WritePositions(b.cells);
    b.level.pieces = WritePieces(entries);
    return b;
}

// Flood fill from the first cell; an empty piece counts as not connected.
bool Connected(const std::vector<GridCoord>& piece) {
    if (piece.empty()) return false;
    std::vector<bool> reached(piece.size(), false);
    std::vector<size_t> todo{0};
    reached[0] = true;
    while (!todo.empty()) {
        const size_t at = todo.back();
        todo.pop_back();
        for (size_t j = 0; j < piece.size(); ++j)
            if (!reached[j] && AreNeighbours(piece[at], piece[j])) {
                reached[j] = true;
                todo.push_back(j);
            }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

}  // namespace

const BenchLevel& TheBenchLevel() {
    // Built on the first call, then shared by later callers.
    static const BenchLevel level = Make();
    return level;
}

// Returns an empty string when the level holds, otherwise the first problem found.
std::string CheckBenchLevel(const BenchLevel& b) {
    const std::vector<PositionEntry> positions = ParsePositions(b.level.positions);
    const std::vector<PieceEntry> pieces = ParsePieces(b.level.pieces);
    if (positions.size() != size_t(BENCH_CELLS))
        return "the board has " + std::to_string(positions.size()) + " cells";
    if (pieces.size() != size_t(BENCH_PIECES))
        return "the level has " + std::to_string(pieces.size()) + " pieces";
    std::unordered_set<GridCoord, GridCoordHash> free;
    for (const PositionEntry& p : positions) {
        if (p.isStone) return "the board has a stone";
        free.insert(p.coord);
    }
    for (const PieceEntry& p : pieces) {
        // The id doubles as the index into b.pieces, so ids must stay within its range.
        if (p.cells != b.pieces[size_t(p.id)]) return "piece " + std::to_string(p.id) + " does not read back";
        if (!Connected(p.cells)) return "piece " + std::to_string(p.id) + " is not connected";
        for (const GridCoord& c : p.cells)
            if (free.erase(c) != 1)
                return "piece " + std::to_string(p.id) + " covers " + ConvertToString(c) +
                       " twice or off the board";
    }
    // Each covered cell was erased above, so what remains belongs to no piece.
    if (!free.empty()) return std::to_string(free.size()) + " cells are left uncovered";
    return {};
}

}  // namespace hexfill::bench
