/*
 * Turns cell addresses into board positions and moves shapes over a grid whose odd columns stand
 * half a cell higher, which is why column parity decides positions, neighbours and moves. A shape
 * is reduced to offsets from its first cell, then laid around a new anchor, with a row correction
 * when the anchor changes parity. Board bounds are taken from cell centres. Nothing is kept
 * between calls.
 */
#include "rules/hex_grid.h"

#include <cmath>
#include <limits>

namespace hexfill {

namespace {

bool IsOdd(int value) {
    return (value & 1) != 0;
}

// Towards zero, saturating at the ends of the int range so that no float, however wild, is undefined.
int Truncate(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is exact as a float but one past the largest int, hence >=; -2^31 is itself a valid
    // int, so the lower test is strict.
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

engine::Vec3 GetLocalPosition(int col, int row) {
    const float x = (1.5f * static_cast<float>(col) + 1.0f) * EDGE_SIZE;
    const float y =
        IsOdd(col) ? (static_cast<float>(row) + 1.0f) * HEIGHT : (static_cast<float>(row) + 0.5f) * HEIGHT;
    return {x, y, 0};
}

engine::Vec3 GetLocalPosition(GridCoord position) {
    return GetLocalPosition(Truncate(position.x), Truncate(position.y));
}

std::vector<GridCoord> GetTilePositions(std::span<const GridCoord> cells) {
    std::vector<GridCoord> offsets;
    offsets.reserve(cells.size());
    for (GridCoord cell : cells) offsets.push_back(cell - cells.front());
    return offsets;
}

// Needs offsets relative to anchorCoord. With anchor (1,0), a cell at (2,1) has offset (1,1);
// moved to (2,0), s is -1 and the cell ends at (3,0), still the upper right neighbour.
std::vector<GridCoord> GetMatchPositions(std::span<const GridCoord> tilePositions, GridCoord anchorCoord,
                                         GridCoord centerPosition) {
    std::vector<GridCoord> result(tilePositions.begin(), tilePositions.end());
    const int d = Truncate(centerPosition.x - anchorCoord.x);
    if (IsOdd(d)) {
        // Odd columns stand higher, so cells in columns of the other parity move down a row when the
        // anchor lands on an even column and up a row when it lands on an odd one.
        const float s = std::fmod(centerPosition.x, 2.0f) == 0 ? -1.0f : 1.0f;
        for (GridCoord& offset : result) {
            // An offset of -1 gives -1 here and so still counts as odd; the anchor's own offset of
            // 0 is never shifted.
            if (std::fmod(offset.x, 2.0f) != 0) offset.y += s;
        }
    }
    for (GridCoord& coord : result) coord = coord + centerPosition;
    return result;
}

std::vector<GridCoord> MoveShape(std::span<const GridCoord> cells, GridCoord centerPosition) {
    if (cells.empty()) return {};
    return GetMatchPositions(GetTilePositions(cells), cells.front(), centerPosition);
}

std::array<GridCoord, 6> GetNeighbours(GridCoord cell) {
    const float c = cell.x;
    const float r = cell.y;
    if (!IsOdd(Truncate(c))) {
        return {{{c, r + 1}, {c, r - 1}, {c - 1, r}, {c - 1, r - 1}, {c + 1, r}, {c + 1, r - 1}}};
    }
    return {{{c, r + 1}, {c, r - 1}, {c - 1, r + 1}, {c - 1, r}, {c + 1, r + 1}, {c + 1, r}}};
}

bool AreNeighbours(GridCoord a, GridCoord b) {
    for (GridCoord n : GetNeighbours(a)) {
        if (n == b) return true;
    }
    return false;
}

BoardArea ComputeBoardArea(std::span<const engine::Vec3> localPositions) {
    BoardArea area;
    if (localPositions.empty()) return area;
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = -std::numeric_limits<float>::max();
    float maxY = -std::numeric_limits<float>::max();
    for (const engine::Vec3& p : localPositions) {
        if (p.x < minX) minX = p.x;
        if (p.x > maxX) maxX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.y > maxY) maxY = p.y;
    }
    area.minX = minX;
    area.maxX = maxX;
    area.minY = minY;
    area.maxY = maxY;
    // WIDTH is twice EDGE_SIZE, so this comes to minX + maxX, and half of it is the midpoint
    // Offset needs. A lone cell in column 1 has its centre at 105 and gives 84 + 2 * 63 = 210.
    area.regionWidth = (maxX - minX + WIDTH) + 2 * (minX - EDGE_SIZE);
    area.regionHeight = (maxY - minY + HEIGHT) + 2 * (minY - HEIGHT / 2);
    return area;
}

BoardArea ComputeBoardArea(std::span<const PositionEntry> entries) {
    std::vector<engine::Vec3> localPositions;
    localPositions.reserve(entries.size());
    for (const PositionEntry& entry : entries) localPositions.push_back(GetLocalPosition(entry.coord));
    return ComputeBoardArea(localPositions);
}

}  // namespace hexfill
