#include "levelgen/board_shapes.h"

#include "levelgen/board_bitmap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace hexfill {

namespace {

using I = std::int64_t;

// A cell as a point of the triangular lattice of cell centres: u is the column and v counts half
// rows, so v = 2 * row + (column parity) and the six neighbours are (0, +-2) and (+-1, +-1).
struct Lattice {
    int u = 0;
    int v = 0;
    friend auto operator<=>(const Lattice&, const Lattice&) = default;
};

// The six neighbours in turning order, so that two consecutive ones touch each other.
constexpr std::array<Lattice, 6> AROUND = {{{0, 2}, {1, 1}, {1, -1}, {0, -2}, {-1, -1}, {-1, 1}}};

Lattice ToLattice(GridCoord c) {
    const int u = static_cast<int>(c.x);
    const int row = static_cast<int>(c.y);
    return {u, 2 * row + (u & 1)};
}

GridCoord ToCell(Lattice p) {
    // A lattice point of a cell has v and the column's parity alike, so the halving is exact.
    return {static_cast<float>(p.u), static_cast<float>((p.v - (p.u & 1)) / 2)};
}

// Lattice points in board proportions: columns are 63 apart and half rows 36.372, which 111 to 64
// matches to a thousandth.
constexpr I X_STEP = 111;
constexpr I Y_STEP = 64;

// Figures are drawn in a square of -1000..1000 on both axes, y upwards.
struct Point {
    I x = 0;
    I y = 0;
};

bool InDisc(I x, I y, I cx, I cy, I r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool InEllipse(I x, I y, I a, I b) {
    return x * x * b * b + y * y * a * a <= a * a * b * b;
}

bool InPolygon(std::span<const Point> polygon, I x, I y) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[j];
        const Point b = polygon[i];
        if ((a.y > y) == (b.y > y)) continue;
        // Which side of the edge the point is on, without dividing.
        const I side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        if (b.y > a.y ? side > 0 : side < 0) inside = !inside;
    }
    return inside;
}

// Within w of the segment a..b: a stroke with round ends.
bool InStroke(I x, I y, Point a, Point b, I w) {
    const I dx = b.x - a.x;
    const I dy = b.y - a.y;
    const I px = x - a.x;
    const I py = y - a.y;
    const I along = px * dx + py * dy;
    const I length2 = dx * dx + dy * dy;
    if (along <= 0) return px * px + py * py <= w * w;
    if (along >= length2) return InDisc(x, y, b.x, b.y, w);
    const I across = dx * py - dy * px;
    return across * across <= w * w * length2;
}

bool InStrokes(std::span<const std::pair<Point, Point>> strokes, I x, I y, I w) {
    return std::any_of(strokes.begin(), strokes.end(),
                       [&](const auto& s) { return InStroke(x, y, s.first, s.second, w); });
}

// A polyline as strokes between consecutive points.
std::vector<std::pair<Point, Point>> Polyline(std::initializer_list<Point> points) {
    std::vector<std::pair<Point, Point>> strokes;
    const Point* previous = nullptr;
    for (const Point& p : points) {
        if (previous) strokes.emplace_back(*previous, p);
        previous = &p;
    }
    return strokes;
}

std::vector<std::pair<Point, Point>> Join(std::vector<std::pair<Point, Point>> a,
                                          const std::vector<std::pair<Point, Point>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Figure {
    std::string family;
    bool symmetric = false;  // the same in a vertical mirror through its centre
    std::function<bool(I x, I y)> inside;
    // Below this many cells the figure does not read as itself (a letter of a dozen cells is a
    // blot): smaller boards come from the plain figures only.
    int minCells = 0;
};

// Letters are drawn with two strokes: the thinner reads better on the smaller boards, the thicker
// keeps its bands short enough on the larger ones.
constexpr I LETTER_STROKES[] = {300, 400};

constexpr int LETTER_MIN_CELLS = 26;

void AddLetter(std::vector<Figure>& figures, const char* name, bool symmetric,
               const std::vector<std::pair<Point, Point>>& strokes) {
    for (I width : LETTER_STROKES)
        figures.push_back({std::string("letter ") + name, symmetric,
                           [strokes, width](I x, I y) { return InStrokes(strokes, x, y, width); },
                           LETTER_MIN_CELLS});
}

const std::vector<Figure>& Figures() {
    static const std::vector<Figure> figures = [] {
        static constexpr Point STAR5[] = {{0, 1000}, {-323, 445}, {-951, 309}, {-523, -170}, {-588, -809},
                                          {0, -550}, {588, -809}, {523, -170}, {951, 309},   {323, 445}};
        static constexpr Point STAR6[] = {{0, 1000},    {-300, 520},  {-866, 500}, {-600, 0},
                                          {-866, -500}, {-300, -520}, {0, -1000},  {300, -520},
                                          {866, -500},  {600, 0},     {866, 500},  {300, 520}};
        static constexpr Point HEART_TIP[] = {{-905, 175}, {905, 175}, {0, -1000}};
        static constexpr Point TRIANGLE[] = {{-950, -620}, {950, -620}, {0, 1000}};
        static constexpr Point FALLING[] = {{-950, 620}, {0, -1000}, {950, 620}};
        static constexpr Point ROOF[] = {{-950, 100}, {950, 100}, {0, 1000}};
        static constexpr Point DROP_TIP[] = {{-640, -20}, {640, -20}, {0, 1000}};
        static constexpr Point ARROW[] = {{0, 1000},    {-850, 150}, {-360, 150}, {-360, -1000},
                                          {360, -1000}, {360, 150},  {850, 150}};
        std::vector<Figure> f;
        f.push_back({"disc", true, [](I x, I y) { return InDisc(x, y, 0, 0, 1000); }});
        f.push_back({"wide blob", true, [](I x, I y) { return InEllipse(x, y, 1000, 700); }});
        f.push_back({"tall blob", true, [](I x, I y) { return InEllipse(x, y, 720, 1000); }});
        f.push_back({"hexagon", true, [](I x, I y) {
                         return std::abs(y) <= 866 && 866 * std::abs(x) + 500 * std::abs(y) <= 866000;
                     }});
        f.push_back({"standing hexagon", true, [](I x, I y) {
                         return std::abs(x) <= 866 && 866 * std::abs(y) + 500 * std::abs(x) <= 866000;
                     }});
        f.push_back({"rounded square", true,
                     [](I x, I y) { return x * x * x * x + y * y * y * y <= I{1000} * 1000 * 1000 * 1000; }});
        for (I hole : {330, 430, 520}) {
            f.push_back({"ring", true,
                         [hole](I x, I y) {
                             const I d2 = x * x + y * y;
                             return d2 <= 1000 * 1000 && d2 >= hole * hole;
                         },
                         20});
        }
        f.push_back({"wide ring", true,
                     [](I x, I y) {
                         const I outer = x * x * 700 * 700 + y * y * 1000 * 1000;
                         const I inner = x * x * 330 * 330 + y * y * 560 * 560;
                         return outer <= I{1000} * 1000 * 700 * 700 && inner >= I{560} * 560 * 330 * 330;
                     },
                     20});
        f.push_back({"heart", true,
                     [](I x, I y) {
                         return InDisc(x, y, -430, 330, 500) || InDisc(x, y, 430, 330, 500) ||
                                InPolygon(HEART_TIP, x, y);
                     },
                     14});
        f.push_back({"star", true, [](I x, I y) { return InPolygon(STAR5, x, y); }, 20});
        f.push_back({"six-point star", true, [](I x, I y) { return InPolygon(STAR6, x, y); }, 20});
        f.push_back({"flower", true,
                     [](I x, I y) {
                         return InDisc(x, y, 0, 0, 600) || InDisc(x, y, 0, 640, 400) ||
                                InDisc(x, y, 0, -640, 400) || InDisc(x, y, 554, 320, 400) ||
                                InDisc(x, y, -554, 320, 400) || InDisc(x, y, 554, -320, 400) ||
                                InDisc(x, y, -554, -320, 400);
                     },
                     19});
        f.push_back({"clover", true,
                     [](I x, I y) {
                         return InDisc(x, y, 0, 0, 450) || InDisc(x, y, 0, 500, 480) ||
                                InDisc(x, y, 0, -500, 480) || InDisc(x, y, 500, 0, 480) ||
                                InDisc(x, y, -500, 0, 480);
                     },
                     16});
        f.push_back(
            {"diamond", true, [](I x, I y) { return 1000 * std::abs(x) + 700 * std::abs(y) <= 700000; }});
        f.push_back({"triangle", true, [](I x, I y) { return InPolygon(TRIANGLE, x, y); }});
        f.push_back({"falling triangle", true, [](I x, I y) { return InPolygon(FALLING, x, y); }});
        f.push_back(
            {"house", true,
             [](I x, I y) { return (std::abs(x) <= 650 && y >= -950 && y <= 150) || InPolygon(ROOF, x, y); },
             14});
        f.push_back({"drop", true,
                     [](I x, I y) { return InDisc(x, y, 0, -300, 700) || InPolygon(DROP_TIP, x, y); }, 12});
        f.push_back({"mushroom", true,
                     [](I x, I y) {
                         return (y >= 50 && InEllipse(x, y - 50, 1000, 760)) ||
                                (std::abs(x) <= 350 && y >= -1000 && y <= 50);
                     },
                     16});
        f.push_back({"arrow", true, [](I x, I y) { return InPolygon(ARROW, x, y); }, 18});
        f.push_back({"plus", true,
                     [](I x, I y) {
                         return (std::abs(x) <= 320 && std::abs(y) <= 1000) ||
                                (std::abs(y) <= 320 && std::abs(x) <= 1000);
                     },
                     18});
        AddLetter(f, "T", true, Join(Polyline({{-700, 760}, {700, 760}}), Polyline({{0, 760}, {0, -1000}})));
        AddLetter(
            f, "U", true,
            Polyline({{-600, 1000}, {-600, -350}, {-250, -800}, {250, -800}, {600, -350}, {600, 1000}}));
        AddLetter(f, "C", false,
                  Polyline({{620, 700},
                            {200, 950},
                            {-300, 900},
                            {-620, 450},
                            {-650, 0},
                            {-620, -450},
                            {-300, -900},
                            {200, -950},
                            {620, -700}}));
        AddLetter(f, "L", false, Polyline({{-550, 1000}, {-550, -800}, {650, -800}}));
        AddLetter(f, "H", true,
                  Join(Join(Polyline({{-620, 1000}, {-620, -1000}}), Polyline({{620, 1000}, {620, -1000}})),
                       Polyline({{-620, 0}, {620, 0}})));
        AddLetter(f, "X", true,
                  Join(Polyline({{-700, 1000}, {700, -1000}}), Polyline({{-700, -1000}, {700, 1000}})));
        AddLetter(f, "Y", true,
                  Join(Polyline({{-700, 1000}, {0, 50}, {700, 1000}}), Polyline({{0, 50}, {0, -1000}})));
        AddLetter(
            f, "A", true,
            Join(Polyline({{-700, -1000}, {0, 1000}, {700, -1000}}), Polyline({{-380, -150}, {380, -150}})));
        AddLetter(f, "V", true, Polyline({{-700, 1000}, {0, -1000}, {700, 1000}}));
        AddLetter(f, "Z", false, Polyline({{-650, 850}, {650, 850}, {-650, -850}, {650, -850}}));
        return f;
    }();
    return figures;
}

bool OneGroup(const std::set<Lattice>& cells) {
    if (cells.empty()) return false;
    std::set<Lattice> reached{*cells.begin()};
    std::vector<Lattice> open{*cells.begin()};
    while (!open.empty()) {
        const Lattice at = open.back();
        open.pop_back();
        for (Lattice d : AROUND) {
            const Lattice next{at.u + d.u, at.v + d.v};
            if (cells.contains(next) && reached.insert(next).second) open.push_back(next);
        }
    }
    return reached.size() == cells.size();
}

bool ThinArm(const std::set<Lattice>& cells) {
    for (Lattice c : cells) {
        bool inTriangle = false;
        for (std::size_t i = 0; i < AROUND.size() && !inTriangle; ++i) {
            const Lattice a = AROUND[i];
            const Lattice b = AROUND[(i + 1) % AROUND.size()];
            inTriangle = cells.contains({c.u + a.u, c.v + a.v}) && cells.contains({c.u + b.u, c.v + b.v});
        }
        if (!inTriangle) return true;
    }
    return false;
}

// Whether some cell is more than ARM_REACH steps (through the set) from the nearest cell whose six
// neighbours are all in the set: the end of an arm or a band two cells wide. Boards too small to
// have such a cell at all are not judged by it.
constexpr int ARM_REACH = 2;
constexpr std::size_t ARM_CHECK_CELLS = 12;

bool LongArm(const std::set<Lattice>& cells) {
    if (cells.size() < ARM_CHECK_CELLS) return false;
    std::map<Lattice, int> distance;
    std::vector<Lattice> open;
    for (Lattice c : cells) {
        const bool core = std::all_of(AROUND.begin(), AROUND.end(), [&](Lattice d) {
            return cells.contains({c.u + d.u, c.v + d.v});
        });
        if (core) {
            distance[c] = 0;
            open.push_back(c);
        }
    }
    // Breadth first: `open` grows while it is read.
    for (std::size_t i = 0; i < open.size(); ++i) {
        const Lattice at = open[i];
        for (Lattice d : AROUND) {
            const Lattice next{at.u + d.u, at.v + d.v};
            if (cells.contains(next) && !distance.contains(next)) {
                distance[next] = distance[at] + 1;
                open.push_back(next);
            }
        }
    }
    return std::any_of(cells.begin(), cells.end(), [&](Lattice c) {
        const auto it = distance.find(c);
        return it == distance.end() || it->second > ARM_REACH;
    });
}

// The cells moved so that their leftmost column is 0 and their lowest row 0: a move of the whole
// lattice, so the figure keeps its shape whatever the parity of the move.
std::vector<Lattice> Normalise(const std::vector<Lattice>& cells) {
    int minU = cells.front().u;
    for (Lattice c : cells) minU = std::min(minU, c.u);
    std::vector<Lattice> moved;
    moved.reserve(cells.size());
    for (Lattice c : cells) moved.push_back({c.u - minU, c.v - minU});
    int minRow = (moved.front().v - (moved.front().u & 1)) / 2;
    for (Lattice c : moved) minRow = std::min(minRow, (c.v - (c.u & 1)) / 2);
    for (Lattice& c : moved) c.v -= 2 * minRow;
    std::sort(moved.begin(), moved.end());
    return moved;
}

}  // namespace

bool HasThinArm(std::span<const GridCoord> cells) {
    std::set<Lattice> set;
    for (GridCoord c : cells) set.insert(ToLattice(c));
    return ThinArm(set);
}

bool IsOneGroup(std::span<const GridCoord> cells) {
    std::set<Lattice> set;
    for (GridCoord c : cells) set.insert(ToLattice(c));
    return OneGroup(set);
}

int CellDistance(GridCoord a, GridCoord b) {
    const Lattice p = ToLattice(a);
    const Lattice q = ToLattice(b);
    const int du = std::abs(p.u - q.u);
    const int dv = std::abs(p.v - q.v);
    return du + std::max(0, (dv - du) / 2);
}

int Diameter(std::span<const GridCoord> cells) {
    int widest = 0;
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            widest = std::max(widest, CellDistance(cells[i], cells[j]));
    return widest;
}

GridCoord MirrorCell(GridCoord cell, int axis2) {
    return {static_cast<float>(axis2) - cell.x, cell.y};
}

std::optional<int> FindMirrorAxis(std::span<const GridCoord> cells) {
    if (cells.empty()) return std::nullopt;
    float minC = cells.front().x;
    float maxC = cells.front().x;
    for (GridCoord c : cells) {
        minC = std::min(minC, c.x);
        maxC = std::max(maxC, c.x);
    }
    const int axis2 = static_cast<int>(minC + maxC);
    if (axis2 % 2 != 0) return std::nullopt;
    std::set<Lattice> set;
    for (GridCoord c : cells) set.insert(ToLattice(c));
    for (GridCoord c : cells)
        if (!set.contains(ToLattice(MirrorCell(c, axis2)))) return std::nullopt;
    return axis2;
}

void SortSlotOrder(std::vector<GridCoord>& cells) {
    std::stable_sort(cells.begin(), cells.end(),
                     [](GridCoord a, GridCoord b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
}

// Up to this many cells a board may lose its figure's symmetry.
constexpr int SMALL_BOARD_CELLS = 14;

std::vector<BoardShape> BoardShapeLibrary(int minCells, int maxCells) {
    std::vector<BoardShape> library;
    std::set<std::vector<Lattice>> seen;
    // The lattice points a figure may cover: wider than the box, so that a figure cut by the
    // window never passes for a whole one (it would be wider than the box anyway).
    constexpr int HALF_U = BOARD_BOX_COLUMNS;
    constexpr int HALF_V = 2 * BOARD_BOX_ROWS + 2;
    std::vector<Lattice> cells;
    for (const Figure& figure : Figures()) {
        // A figure that is its own mirror image keeps that symmetry on the grid only when its centre
        // lies on a column: it sits between two columns only on the smallest boards, which have too
        // few outlines otherwise.
        for (I cx : {I{0}, X_STEP / 2}) {
            const int largest = figure.symmetric && cx != 0 ? SMALL_BOARD_CELLS : maxCells;
            for (I cy = 0; cy < 2 * Y_STEP; cy += Y_STEP / 4) {
                // Growing the figure from a cell to the box; each new set of cells is one board.
                for (I scale = Y_STEP; scale <= 12 * Y_STEP; scale += 3) {
                    cells.clear();
                    const I reach = scale * 3 / 2;
                    for (int u = -HALF_U; u <= HALF_U; ++u) {
                        const I dx = u * X_STEP - cx;
                        if (dx > reach || -dx > reach) continue;
                        for (int v = -HALF_V - (u & 1); v <= HALF_V; v += 2) {
                            if ((v - u) % 2 != 0) continue;
                            const I dy = v * Y_STEP - cy;
                            if (dy > reach || -dy > reach) continue;
                            if (figure.inside(dx * 1000 / scale, dy * 1000 / scale)) cells.push_back({u, v});
                        }
                    }
                    if (static_cast<int>(cells.size()) > largest) break;
                    if (static_cast<int>(cells.size()) < std::max(minCells, figure.minCells)) continue;
                    const std::vector<Lattice> board = Normalise(cells);
                    int maxU = 0;
                    int maxRow = 0;
                    for (Lattice c : board) {
                        maxU = std::max(maxU, c.u);
                        maxRow = std::max(maxRow, (c.v - (c.u & 1)) / 2);
                    }
                    if (maxU >= BOARD_BOX_COLUMNS || maxRow >= BOARD_BOX_ROWS) break;
                    if (!seen.insert(board).second) continue;
                    BoardShape shape;
                    for (Lattice c : board) shape.cells.push_back(ToCell(c));
                    // Inside the box now, so the flat map answers the first two questions at once.
                    const BoardBitmap bits(shape.cells);
                    if (!bits.IsOneGroup() || bits.HasThinArm()) continue;
                    if (LongArm(std::set<Lattice>(board.begin(), board.end()))) continue;
                    shape.family = figure.family;
                    SortSlotOrder(shape.cells);
                    shape.mirrorAxis2 = FindMirrorAxis(shape.cells);
                    library.push_back(std::move(shape));
                }
            }
        }
    }
    return library;
}

}  // namespace hexfill
