"""Board outlines for hexfill levels.

An outline is either a hexagon-grid figure built in axial coordinates, or a smooth figure (heart,
flower, drop ...) given as an implicit function of the cell centres' local positions. Every outline
is normalised so that its leftmost column is 0 and its lowest row is 0.
"""
import math

from hexgrid import components, from_axial, neighbours, translate

EDGE = 42.0
HEIGHT = 72.744


def local_position(cell):
    c, r = cell
    return (1.5 * c + 1) * EDGE, ((r + 1) if c % 2 else (r + 0.5)) * HEIGHT


def normalise(cells):
    cells = list(cells)
    min_c = min(c for c, _ in cells)
    cells = translate(cells, -min_c, 0)
    min_r = min(r for _, r in cells)
    return sorted(translate(cells, 0, -min_r))


def size_of(cells):
    cols = max(c for c, _ in cells) - min(c for c, _ in cells) + 1
    rows = max(r for _, r in cells) - min(r for _, r in cells) + 1
    return cols, rows


# ---- figures on the hex grid (axial coordinates) ----

def hex_distance_axial(p, q):
    dq, da = p[0] - q[0], p[1] - q[1]
    return (abs(dq) + abs(da) + abs(dq + da)) // 2


def hexagon(radius, centre=(0, 0)):
    out = set()
    for q in range(-radius, radius + 1):
        for a in range(-radius, radius + 1):
            if hex_distance_axial((q, a), (0, 0)) <= radius:
                out.add(from_axial((q + centre[0], a + centre[1])))
    return out


def triangle(side):
    return {from_axial((q, a)) for q in range(side) for a in range(side) if q + a < side}


def parallelogram(width, height):
    return {from_axial((q, a)) for q in range(width) for a in range(height)}


# ---- smooth figures: a predicate of (u, v), the cell centre relative to the figure's centre and
# divided by its scale, with v growing upwards ----

def _polar(u, v):
    return math.hypot(u, v), math.atan2(v, u)


FIGURES = {
    "circle": lambda u, v: u * u + v * v <= 1.0,
    "ellipse": lambda u, v: (u / 1.45) ** 2 + (v / 0.85) ** 2 <= 1.0,
    "heart": lambda u, v: (u * u + (v * 1.1) ** 2 - 1) ** 3 - u * u * (v * 1.1) ** 3 <= 0,
    "diamond": lambda u, v: abs(u) / 1.1 + abs(v) / 1.0 <= 1.0,
    "flower": lambda u, v: _polar(u, v)[0] <= 0.78 + 0.24 * math.cos(6 * _polar(u, v)[1] + math.pi / 6),
    "star": lambda u, v: _polar(u, v)[0] <= 0.62 + 0.38 * math.cos(5 * (_polar(u, v)[1] - math.pi / 2)),
    "clover": lambda u, v: any((u - 0.55 * math.cos(t)) ** 2 + (v - 0.55 * math.sin(t)) ** 2 <= 0.33
                               for t in (math.pi / 2, math.pi / 2 + 2 * math.pi / 3, math.pi / 2 + 4 * math.pi / 3)),
    "drop": lambda u, v: (u * u + v * v <= 0.55 and v <= 0.3) or (v > -0.1 and abs(u) <= 0.74 * (1.05 - v) and v <= 1.05),
    "crescent": lambda u, v: u * u + v * v <= 1.0 and (u - 0.55) ** 2 + (v - 0.15) ** 2 > 0.5,
    "butterfly": lambda u, v: (abs(u) - 0.55) ** 2 / 0.32 + v * v / 0.75 <= 1.0 or (abs(u) <= 0.2 and abs(v) <= 0.8),
    "hourglass": lambda u, v: abs(v) <= 1.0 and abs(u) <= 0.25 + 0.75 * abs(v) and abs(u) <= 1.0,
    "tree": lambda u, v: (v >= -0.45 and abs(u) <= 0.85 * (1.0 - v) / 1.45 + 0.02 and v <= 1.0)
                         or (-1.0 <= v < -0.45 and abs(u) <= 0.2),
    "house": lambda u, v: (abs(u) <= 0.72 and -1.0 <= v <= 0.1) or (v > 0.1 and abs(u) <= 1.0 - v and v <= 1.0),
    "arrow": lambda u, v: (v >= 0.0 and abs(u) <= 1.0 - v) or (-1.0 <= v < 0.0 and abs(u) <= 0.33),
    "ring": lambda u, v: 0.42 <= u * u + v * v <= 1.0,
    "lens": lambda u, v: (u - 0.5) ** 2 + v * v <= 1.0 and (u + 0.5) ** 2 + v * v <= 1.0,
    "fish": lambda u, v: ((u + 0.25) ** 2 / 0.5 + v * v / 0.3 <= 1.0) or (u > 0.45 and abs(v) <= (u - 0.45) * 1.2 and u <= 1.05),
    "crown": lambda u, v: (abs(u) <= 1.0 and -0.7 <= v <= 0.1)
                          or (0.1 < v <= 0.8 and min(abs(u - p) for p in (-0.85, 0.0, 0.85)) <= 0.35 * (0.8 - v) / 0.7 + 0.05),
    "mushroom": lambda u, v: (v >= 0.0 and u * u + (v * 1.4) ** 2 <= 1.0) or (-1.0 <= v < 0.0 and abs(u) <= 0.32),
}


def smooth(figure, scale, centre_col=5, centre_y=None, stretch=1.0):
    """Cells of columns 0..11 and rows 0..8 whose centres fall inside the figure, largest group only."""
    test = FIGURES[figure]
    cx = local_position((centre_col, 0))[0]
    cy = centre_y if centre_y is not None else 4.75 * HEIGHT
    cells = set()
    for c in range(-2, 14):
        for r in range(-2, 11):
            x, y = local_position((c, r))
            if test((x - cx) / (scale * stretch), (y - cy) / scale):
                cells.add((c, r))
    if not cells:
        return set()
    cells = max(components(cells), key=len)
    # Single cells hanging off the figure by one side read as noise, not as outline.
    while True:
        loose = {c for c in cells if sum(n in cells for n in neighbours(c)) <= 1}
        if not loose:
            return cells
        cells -= loose


def mirror(cells, axis_col):
    """Left-right mirror image about a column; columns 2k - c keep their parity, so rows stay."""
    return {(2 * axis_col - c, r) for c, r in cells}
