"""Hex grid rules of hexfill, mirrored from src/puzzle (hex_grid.cpp) for the level generator.

Cells are (column, row) tuples of ints. Columns grow to the right, rows upwards, and odd columns
stand half a cell higher than even ones.
"""


def neighbours(cell):
    """The six touching cells, in the order the game lists them."""
    c, r = cell
    if c % 2 == 0:
        return [(c, r + 1), (c, r - 1), (c - 1, r), (c - 1, r - 1), (c + 1, r), (c + 1, r - 1)]
    return [(c, r + 1), (c, r - 1), (c - 1, r + 1), (c - 1, r), (c + 1, r + 1), (c + 1, r)]


def to_axial(cell):
    """Axial coordinates (q, a): a translation of a shape is the same vector added to every cell."""
    c, r = cell
    return (c, r - c // 2)


def from_axial(qa):
    q, a = qa
    return (q, a + q // 2)


def distance(p, q):
    (q1, a1), (q2, a2) = to_axial(p), to_axial(q)
    dq, da = q1 - q2, a1 - a2
    return (abs(dq) + abs(da) + abs(dq + da)) // 2


def match_positions(cells, center):
    """Moves a shape (first cell = anchor) so that its anchor lands on center, as the game does."""
    ax, ay = cells[0]
    cx, cy = center
    offsets = [(x - ax, y - ay) for x, y in cells]
    d = int(cx - ax)
    if d % 2 != 0:
        s = -1 if cx % 2 == 0 else 1
        offsets = [(ox, oy + s) if ox % 2 != 0 else (ox, oy) for ox, oy in offsets]
    return [(ox + cx, oy + cy) for ox, oy in offsets]


def translate(cells, dq, da):
    """Moves every cell by the same axial vector."""
    out = []
    for cell in cells:
        q, a = to_axial(cell)
        out.append(from_axial((q + dq, a + da)))
    return out


def is_connected(cells):
    cells = set(cells)
    if not cells:
        return False
    start = min(cells)
    seen = {start}
    todo = [start]
    while todo:
        at = todo.pop()
        for n in neighbours(at):
            if n in cells and n not in seen:
                seen.add(n)
                todo.append(n)
    return len(seen) == len(cells)


def components(cells):
    cells = set(cells)
    result = []
    while cells:
        start = min(cells)
        seen = {start}
        todo = [start]
        while todo:
            at = todo.pop()
            for n in neighbours(at):
                if n in cells and n not in seen:
                    seen.add(n)
                    todo.append(n)
        result.append(seen)
        cells -= seen
    return result


def _self_test():
    for c in range(-4, 5):
        for r in range(-3, 4):
            for n in neighbours((c, r)):
                assert distance((c, r), n) == 1
                assert (c, r) in neighbours(n)
            assert from_axial(to_axial((c, r))) == (c, r)
    # Moving a shape is an axial translation.
    shape = [(2, 1), (2, 2), (3, 1), (3, 0), (4, 0)]
    for c in range(-3, 7):
        for r in range(-2, 3):
            moved = match_positions(shape, (c, r))
            q0, a0 = to_axial(shape[0])
            q1, a1 = to_axial((c, r))
            assert moved == translate(shape, q1 - q0, a1 - a0)
    assert match_positions([(0, 0), (1, 0), (1, -1)], (1, 0)) == [(1, 0), (2, 1), (2, 0)]
    assert match_positions([(2, 0), (1, 0)], (3, 0)) == [(3, 0), (2, 1)]


_self_test()
