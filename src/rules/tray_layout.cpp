#include "rules/tray_layout.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "rules/hex_grid.h"
#include "rules/level_check.h"

namespace hexfill {

namespace {

using CellSet = std::unordered_set<GridCoord, GridCoordHash>;

struct Band {
    int low = 0;
    int high = TRAY_ROWS - 1;
};

struct Extent {
    int minCol = 0, maxCol = 0, minRow = 0, maxRow = 0;
};

Extent ExtentOf(const std::vector<GridCoord>& outline) {
    Extent e{static_cast<int>(outline.front().x), static_cast<int>(outline.front().x),
             static_cast<int>(outline.front().y), static_cast<int>(outline.front().y)};
    for (GridCoord c : outline) {
        e.minCol = std::min(e.minCol, static_cast<int>(c.x));
        e.maxCol = std::max(e.maxCol, static_cast<int>(c.x));
        e.minRow = std::min(e.minRow, static_cast<int>(c.y));
        e.maxRow = std::max(e.maxRow, static_cast<int>(c.y));
    }
    return e;
}

void AddOutline(const std::vector<GridCoord>& outline, CellSet& taken, CellSet& halo) {
    for (GridCoord c : outline) {
        taken.insert(c);
        halo.insert(c);
        for (GridCoord n : GetNeighbours(c)) halo.insert(n);
    }
}

// How the pieces of a band are laid: with a free cell around every outline or not, and whether a
// piece may tuck in above or below its left neighbour instead of starting right of it.
struct Mode {
    bool gap = true;
    bool nestle = false;
};

// Lays the pieces `order` left to right in the rows of `band`, each in the leftmost column where it
// fits, at the height nearest the band's middle. `taken` and `halo` hold the outlines laid so far
// (and their neighbours) and grow with the band's.
std::optional<std::vector<GridCoord>> PlaceBand(const std::vector<std::vector<GridCoord>>& pieces,
                                                const std::vector<std::size_t>& order, Band band, Mode mode,
                                                CellSet& taken, CellSet& halo) {
    std::vector<GridCoord> places;
    int cursor = 0;
    for (std::size_t index : order) {
        const std::vector<GridCoord>& cells = pieces[index];
        std::optional<GridCoord> found;
        std::vector<GridCoord> foundOutline;
        for (int col = cursor; col < TRAY_COLUMNS && !found; ++col) {
            int bestScore = 0;
            for (int row = -TRAY_ROWS; row < 2 * TRAY_ROWS; ++row) {
                const GridCoord anchor{static_cast<float>(col), static_cast<float>(row)};
                std::vector<GridCoord> outline = MoveShape(cells, anchor);
                const Extent e = ExtentOf(outline);
                if (e.minCol < 0 || e.maxCol >= TRAY_COLUMNS || e.minRow < band.low || e.maxRow > band.high)
                    continue;
                const CellSet& blocked = mode.gap ? halo : taken;
                if (std::any_of(outline.begin(), outline.end(),
                                [&](GridCoord c) { return blocked.contains(c); }))
                    continue;
                const int score = std::abs(e.minRow + e.maxRow - band.low - band.high);
                if (!found || score < bestScore) {
                    found = anchor;
                    foundOutline = std::move(outline);
                    bestScore = score;
                }
            }
        }
        if (!found) return std::nullopt;
        places.push_back(*found);
        AddOutline(foundOutline, taken, halo);
        const Extent e = ExtentOf(foundOutline);
        cursor = mode.nestle ? static_cast<int>(found->x) + 1 : e.maxCol + (mode.gap ? 2 : 1);
    }
    return places;
}

// Whether every outline is in the tray, no two share a cell and, with `gap`, no two touch.
bool Sound(const std::vector<std::vector<GridCoord>>& pieces, const std::vector<GridCoord>& places,
           bool gap) {
    CellSet taken;
    CellSet halo;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<GridCoord> outline = MoveShape(pieces[i], places[i]);
        const Extent e = ExtentOf(outline);
        if (e.minCol < 0 || e.maxCol >= TRAY_COLUMNS || e.minRow < 0 || e.maxRow >= TRAY_ROWS) return false;
        const CellSet& blocked = gap ? halo : taken;
        if (std::any_of(outline.begin(), outline.end(), [&](GridCoord c) { return blocked.contains(c); }))
            return false;
        AddOutline(outline, taken, halo);
    }
    return true;
}

// Moves the pieces of a band apart so that its spare columns are shared out evenly between and
// around them. Moves are by even numbers of columns, which keep each outline's rows as they were.
void Spread(const std::vector<std::vector<GridCoord>>& pieces, const std::vector<std::size_t>& order,
            std::vector<GridCoord>& places) {
    if (order.empty()) return;
    int right = 0;
    for (std::size_t index : order)
        right = std::max(right, ExtentOf(MoveShape(pieces[index], places[index])).maxCol);
    const int spare = TRAY_COLUMNS - 1 - right;
    const int n = static_cast<int>(order.size());
    for (int j = 0; j < n; ++j) {
        const int shift = ((j + 1) * spare / (n + 1)) / 2 * 2;
        places[order[static_cast<std::size_t>(j)]].x += static_cast<float>(shift);
    }
}

std::optional<std::vector<GridCoord>> TryBands(const std::vector<std::vector<GridCoord>>& pieces,
                                               const std::vector<std::vector<std::size_t>>& orders,
                                               const std::vector<Band>& bands, Mode mode) {
    CellSet taken;
    CellSet halo;
    std::vector<GridCoord> places(pieces.size());
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const auto band = PlaceBand(pieces, orders[b], bands[b], mode, taken, halo);
        if (!band) return std::nullopt;
        for (std::size_t j = 0; j < orders[b].size(); ++j) places[orders[b][j]] = (*band)[j];
    }
    std::vector<GridCoord> spread = places;
    for (const auto& order : orders) Spread(pieces, order, spread);
    return Sound(pieces, spread, mode.gap) ? spread : places;
}

int Width(const std::vector<GridCoord>& cells) {
    const Extent e = ExtentOf(cells);
    return e.maxCol - e.minCol + 1;
}

// The last resort: each piece in the first column, from the left, and the highest row where it fits.
std::optional<std::vector<GridCoord>> FillColumns(const std::vector<std::vector<GridCoord>>& pieces,
                                                  bool gap) {
    CellSet taken;
    CellSet halo;
    std::vector<GridCoord> places;
    for (const auto& cells : pieces) {
        std::optional<GridCoord> found;
        std::vector<GridCoord> outline;
        for (int col = 0; col < TRAY_COLUMNS && !found; ++col) {
            for (int row = 2 * TRAY_ROWS; row >= -TRAY_ROWS && !found; --row) {
                const GridCoord anchor{static_cast<float>(col), static_cast<float>(row)};
                outline = MoveShape(cells, anchor);
                const Extent e = ExtentOf(outline);
                if (e.minCol < 0 || e.maxCol >= TRAY_COLUMNS || e.minRow < 0 || e.maxRow >= TRAY_ROWS)
                    continue;
                const CellSet& blocked = gap ? halo : taken;
                if (std::none_of(outline.begin(), outline.end(),
                                 [&](GridCoord c) { return blocked.contains(c); }))
                    found = anchor;
            }
        }
        if (!found) return std::nullopt;
        places.push_back(*found);
        AddOutline(outline, taken, halo);
    }
    return places;
}

}  // namespace

std::optional<TrayLayout> LayOutTray(const std::vector<std::vector<GridCoord>>& pieces) {
    if (pieces.empty()) return TrayLayout{};
    const std::size_t n = pieces.size();
    std::vector<std::size_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = i;

    // Two rows: the first `split` pieces above, the others below, the splits with the most even
    // widths first.
    std::vector<std::size_t> splits;
    for (std::size_t split = 1; split < n; ++split) splits.push_back(split);
    auto imbalance = [&](std::size_t split) {
        int upper = 0;
        int lower = 0;
        for (std::size_t i = 0; i < n; ++i) (i < split ? upper : lower) += Width(pieces[i]) + 1;
        return std::abs(upper - lower);
    };
    std::stable_sort(splits.begin(), splits.end(),
                     [&](std::size_t a, std::size_t b) { return imbalance(a) < imbalance(b); });

    for (bool gap : {true, false}) {
        for (bool nestle : {false, true}) {
            if (auto places = TryBands(pieces, {all}, {Band{}}, {gap, nestle}))
                return TrayLayout{*places, !gap};
        }
        for (bool nestle : {false, true}) {
            for (std::size_t split : splits) {
                const std::vector<std::size_t> upper(all.begin(),
                                                     all.begin() + static_cast<std::ptrdiff_t>(split));
                const std::vector<std::size_t> lower(all.begin() + static_cast<std::ptrdiff_t>(split),
                                                     all.end());
                for (int rows : {4, 3}) {
                    const Band top{TRAY_ROWS - rows, TRAY_ROWS - 1};
                    const Band bottom{0, TRAY_ROWS - rows - 1};
                    if (auto places = TryBands(pieces, {upper, lower}, {top, bottom}, {gap, nestle}))
                        return TrayLayout{*places, !gap};
                }
            }
        }
        if (auto places = FillColumns(pieces, gap)) return TrayLayout{*places, !gap};
    }
    return std::nullopt;
}

}  // namespace hexfill
