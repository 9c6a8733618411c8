#include "levelgen/board_bitmap.h"

#include <algorithm>
#include <bit>

namespace hexfill {

namespace {

bool InBox(GridCoord c) {
    return c.x >= 0 && c.y >= 0 && c.x < static_cast<float>(BOARD_BOX_COLUMNS) &&
           c.y < static_cast<float>(BOARD_BOX_ROWS) && c.x == static_cast<float>(static_cast<int>(c.x)) &&
           c.y == static_cast<float>(static_cast<int>(c.y));
}

// Odd columns stand half a cell higher. A cell of an even column touches, in each column beside it,
// the cells of its own row and the row below; a cell of an odd column those of its own row and the
// row above. As masks of a neighbouring column's rows, seen from the column beside it:
// the rows there that the cells of `rows` (a column of parity `odd`) touch.
std::uint32_t Beside(std::uint32_t rows, bool odd) {
    return rows | (odd ? rows << 1 : rows >> 1);
}

}  // namespace

bool BoardBitmap::Fits(std::span<const GridCoord> cells) {
    return std::all_of(cells.begin(), cells.end(), InBox);
}

BoardBitmap::BoardBitmap(std::span<const GridCoord> cells) {
    if (!Fits(cells)) return;
    for (GridCoord c : cells) {
        Rows& column = on_[static_cast<std::size_t>(c.x) + 1];
        const Rows bit = Bit(static_cast<int>(c.y));
        count_ += (column & bit) == 0 ? 1 : 0;
        column = static_cast<Rows>(column | bit);
    }
}

bool BoardBitmap::Contains(GridCoord cell) const {
    return InBox(cell) && (on_[static_cast<std::size_t>(cell.x) + 1] & Bit(static_cast<int>(cell.y))) != 0;
}

void BoardBitmap::Remove(GridCoord cell) {
    if (!InBox(cell)) return;
    Rows& column = on_[static_cast<std::size_t>(cell.x) + 1];
    const Rows bit = Bit(static_cast<int>(cell.y));
    count_ -= (column & bit) != 0 ? 1 : 0;
    column = static_cast<Rows>(column & ~bit);
}

int BoardBitmap::HeldAround(GridCoord cell) const {
    if (!InBox(cell)) return 0;
    const auto c = static_cast<std::size_t>(cell.x) + 1;
    const std::uint32_t row = Bit(static_cast<int>(cell.y));
    // In the columns beside it, an even column's cell touches its own row and the one below, an odd
    // column's its own row and the one above.
    const std::uint32_t side = (static_cast<int>(cell.x) % 2 == 1) ? row | row << 1 : row | row >> 1;
    return std::popcount(on_[c] & (row << 1 | row >> 1)) + std::popcount(on_[c - 1] & side) +
           std::popcount(on_[c + 1] & side);
}

bool BoardBitmap::IsOneGroup() const {
    if (count_ == 0) return false;
    // Grows the group of the first cell by all its held neighbours at once until it stops growing.
    std::array<std::uint32_t, COLUMNS> reached{};
    const auto first = static_cast<std::size_t>(
        std::find_if(on_.begin(), on_.end(), [](Rows r) { return r != 0; }) - on_.begin());
    const std::uint32_t column = on_[first];
    reached[first] = column & (~column + 1u);  // its lowest cell
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t c = 1; c + 1 < COLUMNS; ++c) {
            // Entry c is column c - 1, so an odd entry is an even column.
            const std::uint32_t spread = reached[c] | reached[c] << 1 | reached[c] >> 1 |
                                         Beside(reached[c - 1], (c - 1) % 2 == 0) |
                                         Beside(reached[c + 1], (c + 1) % 2 == 0);
            const std::uint32_t next = spread & on_[c];
            grew = grew || next != reached[c];
            reached[c] = next;
        }
    }
    int found = 0;
    for (const std::uint32_t rows : reached) found += std::popcount(rows);
    return found == count_;
}

bool BoardBitmap::HasThinArm() const {
    for (std::size_t c = 1; c + 1 < COLUMNS; ++c) {
        const std::uint32_t here = on_[c];
        if (here == 0) continue;
        // Per row of this column: whether each neighbour, in turn round the cell, is held (up, upper
        // right, lower right, down, lower left, upper left). Entry c is column c - 1.
        const bool odd = (c - 1) % 2 == 1;
        const std::uint32_t left = on_[c - 1];
        const std::uint32_t right = on_[c + 1];
        const std::uint32_t around[6] = {
            here >> 1, odd ? right >> 1 : right, odd ? right : right << 1,
            here << 1, odd ? left : left << 1,   odd ? left >> 1 : left,
        };
        std::uint32_t inTriangle = 0;
        for (int i = 0; i < 6; ++i) inTriangle |= around[i] & around[(i + 1) % 6];
        if ((here & ~inTriangle) != 0) return true;
    }
    return false;
}

}  // namespace hexfill
