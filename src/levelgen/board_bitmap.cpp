#include "levelgen/board_bitmap.h"

#include <algorithm>

namespace hexfill {

namespace {

// The six neighbours of a cell in turn round it (up, upper right, lower right, down, lower left,
// upper left), as column and row steps: odd columns stand half a cell higher, so the steps to the
// sides depend on the column's parity. Two neighbours next in turn touch each other too.
constexpr int ROUND[2][6][2] = {
    {{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}},
    {{0, 1}, {1, 1}, {1, 0}, {0, -1}, {-1, 0}, {-1, 1}},
};

bool InBox(GridCoord c) {
    return c.x >= 0 && c.y >= 0 && c.x < static_cast<float>(BOARD_BOX_COLUMNS) &&
           c.y < static_cast<float>(BOARD_BOX_ROWS) && c.x == static_cast<float>(static_cast<int>(c.x)) &&
           c.y == static_cast<float>(static_cast<int>(c.y));
}

}  // namespace

bool BoardBitmap::Fits(std::span<const GridCoord> cells) {
    return std::all_of(cells.begin(), cells.end(), InBox);
}

BoardBitmap::BoardBitmap(std::span<const GridCoord> cells) {
    if (!Fits(cells)) return;
    for (GridCoord c : cells) {
        std::uint8_t& on = on_[static_cast<std::size_t>(Slot(static_cast<int>(c.x), static_cast<int>(c.y)))];
        count_ += on == 0 ? 1 : 0;
        on = 1;
    }
}

bool BoardBitmap::Contains(GridCoord cell) const {
    return InBox(cell) &&
           on_[static_cast<std::size_t>(Slot(static_cast<int>(cell.x), static_cast<int>(cell.y)))] != 0;
}

void BoardBitmap::Remove(GridCoord cell) {
    if (!InBox(cell)) return;
    std::uint8_t& on =
        on_[static_cast<std::size_t>(Slot(static_cast<int>(cell.x), static_cast<int>(cell.y)))];
    count_ -= on != 0 ? 1 : 0;
    on = 0;
}

bool BoardBitmap::IsOneGroup() const {
    if (count_ == 0) return false;
    // Cells not reached yet; each is pushed once, when it is reached, so the stack never holds more
    // than the box.
    std::array<std::uint8_t, COLUMNS* ROWS> left = on_;
    std::array<int, COLUMNS * ROWS> open;
    const auto first = static_cast<int>(std::find(left.begin(), left.end(), 1) - left.begin());
    left[static_cast<std::size_t>(first)] = 0;
    open[0] = first;
    int top = 1;
    int found = 1;
    while (top > 0) {
        const int s = open[static_cast<std::size_t>(--top)];
        for (const auto& step : ROUND[(s / ROWS - 1) & 1]) {
            const std::size_t next =
                static_cast<std::size_t>(s) + static_cast<std::size_t>(step[0] * ROWS + step[1]);
            if (left[next] == 0) continue;
            left[next] = 0;
            open[static_cast<std::size_t>(top++)] = static_cast<int>(next);
            ++found;
        }
    }
    return found == count_;
}

bool BoardBitmap::HasThinArm() const {
    for (int column = 0; column < BOARD_BOX_COLUMNS; ++column) {
        for (int row = 0; row < BOARD_BOX_ROWS; ++row) {
            if (on_[static_cast<std::size_t>(Slot(column, row))] == 0) continue;
            const auto& round = ROUND[column & 1];
            bool inTriangle = false;
            for (int i = 0; i < 6 && !inTriangle; ++i) {
                const auto& a = round[i];
                const auto& b = round[(i + 1) % 6];
                inTriangle = on_[static_cast<std::size_t>(Slot(column + a[0], row + a[1]))] != 0 &&
                             on_[static_cast<std::size_t>(Slot(column + b[0], row + b[1]))] != 0;
            }
            if (!inTriangle) return true;
        }
    }
    return false;
}

}  // namespace hexfill
