#!/usr/bin/env python3
"""Makes the shipped hexfill levels and the world catalogue.

Every level starts from a board outline (shapes.py), gets its stones, is cut at random into connected
pieces of two to six cells, may get a redundant decoy piece built from cells off the board, and has
its pieces laid out in the tray so that each outline fits the tray grid (columns 0..17, rows 0..6)
with a one-cell gap to its neighbours wherever that fits. The random source is seeded per level, so
the output is the same on every run.

    python3 tools/levelgen/levelgen.py                 # writes assets/levels/** and assets/catalogue.json
    python3 tools/levelgen/levelgen.py --preview DIR   # also draws every level to DIR/<world>_<level>.png
"""
import argparse
import json
import os
import random
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from hexgrid import components, is_connected, match_positions, neighbours, to_axial, translate  # noqa: E402
import shapes  # noqa: E402

SEED = 20240611
TRAY_COLUMNS, TRAY_ROWS = 18, 7
BOARD_COLUMNS, BOARD_ROWS = 12, 9
MIN_PIECE, MAX_PIECE = 2, 6

WORLDS = [
    (0, "World/Beginner"),
    (1, "World/Advanced"),
    (2, "World/Master"),
    (3, "World/Expert"),
]


def tulip():
    """A flower cell with its top three petals and its stem: the five-cell warm-up."""
    return {(1, 1), (1, 2), (1, 0), (0, 2), (2, 2)}


# Per level: its world, the outline (a smooth figure with the number of cells wanted, a hexagon of a
# radius, or a hand-made one), stones, pieces, the piece sizes allowed, the size of the redundant
# decoy (none when absent) and how many tray outlines may touch a neighbour when the tray is crowded.
LEVELS = [
    # Beginner: from a five-cell warm-up to a forty-cell board with a stone and a decoy.
    dict(world=0, outline=("custom", tulip), stones=0, pieces=2, sizes=(2, 3)),
    dict(world=0, outline=("hexagon", 1), stones=0, pieces=2, sizes=(3, 4)),
    dict(world=0, outline=("triangle", 4), stones=0, pieces=3, sizes=(3, 4)),
    dict(world=0, outline=("figure", "heart"), region=15, stones=0, pieces=4, sizes=(3, 4)),
    dict(world=0, outline=("hexagon", 2), stones=0, pieces=5, sizes=(3, 5)),
    dict(world=0, outline=("figure", "clover"), region=22, stones=0, pieces=5, sizes=(3, 5)),
    dict(world=0, outline=("figure", "flower"), region=28, stones=1, pieces=6, sizes=(3, 6)),
    dict(world=0, outline=("figure", "heart"), region=33, stones=0, pieces=7, sizes=(3, 6)),
    dict(world=0, outline=("hexagon", 3), stones=1, pieces=8, sizes=(3, 6)),
    dict(world=0, outline=("figure", "circle"), region=41, stones=1, pieces=9, sizes=(3, 6), redundant=4),
    # Advanced
    dict(world=1, outline=("figure", "star"), region=44, stones=1, pieces=9, sizes=(3, 6)),
    dict(world=1, outline=("figure", "mushroom"), region=44, stones=1, pieces=9, sizes=(2, 6), redundant=3),
    dict(world=1, outline=("figure", "house"), region=44, stones=1, pieces=10, sizes=(2, 6)),
    dict(world=1, outline=("figure", "ellipse"), region=47, stones=1, pieces=10, sizes=(2, 6)),
    dict(world=1, outline=("figure", "flower"), region=47, stones=1, pieces=10, sizes=(2, 6), redundant=4),
    dict(world=1, outline=("figure", "heart"), region=50, stones=2, pieces=10, sizes=(2, 6)),
    # Master
    dict(world=2, outline=("figure", "fish"), region=50, stones=0, pieces=11, sizes=(2, 6)),
    dict(world=2, outline=("figure", "crown"), region=50, stones=1, pieces=11, sizes=(2, 6), redundant=3),
    dict(world=2, outline=("figure", "butterfly"), region=50, stones=2, pieces=11, sizes=(2, 6)),
    dict(world=2, outline=("figure", "ring"), region=47, stones=0, pieces=11, sizes=(2, 6), redundant=3),
    dict(world=2, outline=("figure", "clover"), region=53, stones=1, pieces=11, sizes=(2, 6), touching=1),
    dict(world=2, outline=("figure", "drop"), region=53, stones=1, pieces=12, sizes=(2, 6), redundant=4,
         touching=2),
    # Expert
    dict(world=3, outline=("figure", "circle"), region=58, stones=2, pieces=12, sizes=(2, 6), touching=2),
    dict(world=3, outline=("figure", "butterfly"), region=56, stones=2, pieces=12, sizes=(2, 6), redundant=4,
         touching=3),
    dict(world=3, outline=("figure", "fish"), region=53, stones=0, pieces=13, sizes=(2, 6), redundant=5,
         touching=3),
    dict(world=3, outline=("hexagon", 4), stones=1, pieces=13, sizes=(2, 6), touching=4),
    dict(world=3, outline=("figure", "heart"), region=63, stones=3, pieces=13, sizes=(2, 6), redundant=4,
         touching=5),
    dict(world=3, outline=("figure", "clover"), region=63, stones=2, pieces=13, sizes=(2, 6), touching=5),
]

# How often each piece size is drawn: middle sizes make the most interesting shapes.
SIZE_WEIGHTS = {2: 0.35, 3: 1.0, 4: 1.6, 5: 1.6, 6: 1.1}


# ---------------------------------------------------------------------------------------------------
# Board outline and stones
# ---------------------------------------------------------------------------------------------------

def fits_screen(cells):
    cols, rows = shapes.size_of(cells)
    return cols <= BOARD_COLUMNS and rows <= BOARD_ROWS


def build_outline(spec):
    kind = spec["outline"][0]
    if kind == "hexagon":
        return shapes.normalise(shapes.hexagon(spec["outline"][1]))
    if kind == "triangle":
        return shapes.normalise(shapes.triangle(spec["outline"][1]))
    if kind == "custom":
        return shapes.normalise(spec["outline"][1]())
    figure = spec["outline"][1]
    # The smallest scale that gives the wanted number of cells and fits the screen; the figure's centre
    # may sit a little higher or lower on the grid, which changes how its edge falls on the cells.
    for scale in range(60, 600):
        for lift in (0.0, 0.25, -0.25, 0.5, -0.5):
            cells = shapes.smooth(figure, float(scale), centre_y=(4.75 + lift) * shapes.HEIGHT)
            if len(cells) == spec["region"]:
                cells = shapes.normalise(cells)
                if fits_screen(cells):
                    return cells
    raise SystemExit(f"no scale gives {figure} {spec['region']} cells")


def pick_stones(region, count, rng):
    """Stones sit inside the board (all six neighbours on it), apart from each other, near the middle,
    and leave the playable cells in one group."""
    if count == 0:
        return []
    cells = set(region)
    xs = [shapes.local_position(c) for c in region]
    mx = sum(x for x, _ in xs) / len(xs)
    my = sum(y for _, y in xs) / len(xs)
    inner = [c for c in region if all(n in cells for n in neighbours(c))]

    def centrality(c):
        x, y = shapes.local_position(c)
        return (x - mx) ** 2 + (y - my) ** 2

    for _ in range(500):
        if count == 1:
            choice = [min(inner, key=centrality)]
        else:
            pool = sorted(inner, key=centrality)[: max(count * 4, 8)]
            choice = rng.sample(pool, count)
        if any(b in neighbours(a) for a in choice for b in choice if a != b):
            continue
        if is_connected(cells - set(choice)):
            return sorted(choice)
    raise SystemExit("no place for the stones")


# ---------------------------------------------------------------------------------------------------
# Cutting the board into pieces
# ---------------------------------------------------------------------------------------------------

def shape_key(cells):
    """Cells in the game's order (by column, then row) moved so that the anchor is at axial (0, 0):
    two pieces with the same key are the same shape for hints."""
    cells = sorted(cells)
    q0, a0 = to_axial(cells[0])
    return tuple((to_axial(c)[0] - q0, to_axial(c)[1] - a0) for c in cells)


def is_line(cells):
    axial = [to_axial(c) for c in cells]
    return (len({q for q, _ in axial}) == 1 or len({a for _, a in axial}) == 1
            or len({q + a for q, a in axial}) == 1)


def feasible(free, pieces_left, sizes):
    lo, hi = sizes
    if pieces_left == 0:
        return not free
    groups = components(free)
    least = sum(-(-len(g) // hi) for g in groups)
    most = sum(len(g) // lo for g in groups)
    return all(len(g) >= lo for g in groups) and least <= pieces_left <= most


def carve(free, size, rng):
    """Grows one piece from the most hemmed-in free cell, hugging the edges so no hole is left behind."""
    degree = {c: sum(n in free for n in neighbours(c)) for c in free}
    least = min(degree.values())
    start = rng.choice(sorted(c for c in free if degree[c] == least))
    piece = [start]
    while len(piece) < size:
        candidates = sorted({n for p in piece for n in neighbours(p) if n in free and n not in piece})
        if not candidates:
            break
        weights = []
        for n in candidates:
            touching = sum(p in neighbours(n) for p in piece)
            outside = sum(m in free and m not in piece for m in neighbours(n))
            weights.append((0.6 + touching) / (1.0 + outside) * rng.uniform(0.5, 1.5))
        piece.append(rng.choices(candidates, weights)[0])
    return piece


def partition(board, count, sizes, rng):
    lo, hi = sizes
    for _ in range(20000):
        free = set(board)
        pieces = []
        ok = True
        while free:
            left = count - len(pieces)
            if left <= 0:
                ok = False
                break
            rest = len(free)
            allowed = [s for s in range(lo, hi + 1) if lo * (left - 1) <= rest - s <= hi * (left - 1)]
            if not allowed:
                ok = False
                break
            size = rng.choices(allowed, [SIZE_WEIGHTS[k] for k in allowed])[0]
            piece = carve(free, size, rng)
            if len(piece) < lo or len(piece) not in allowed:
                ok = False
                break
            free -= set(piece)
            if not feasible(free, left - 1, sizes):
                ok = False
                break
            pieces.append(sorted(piece))
        if ok and len(pieces) == count and acceptable(pieces):
            return pieces
    raise SystemExit(f"could not cut {len(board)} cells into {count} pieces")


def acceptable(pieces):
    """At most one straight piece, at most two of two cells, and no shape more than twice."""
    if sum(is_line(p) for p in pieces if len(p) >= 3) > 1:
        return False
    if sum(len(p) == 2 for p in pieces) > 2:
        return False
    keys = [shape_key(p) for p in pieces]
    return all(keys.count(k) <= 2 for k in keys)


def decoy(board, stones, size, real_pieces, rng):
    """A redundant piece: a shape that none of the real pieces has, on cells off the board."""
    taken = set(board) | set(stones)
    real = {shape_key(p) for p in real_pieces}
    for _ in range(5000):
        cells = [(0, 0)]
        while len(cells) < size:
            n = rng.choice(sorted({m for c in cells for m in neighbours(c) if m not in cells}))
            cells.append(n)
        if shape_key(cells) in real or is_line(cells):
            continue
        # Somewhere beside the board, the way a designer draws it on the maker's grid.
        spots = []
        for dq in range(-2, BOARD_COLUMNS + 4):
            for da in range(-12, 14):
                moved = sorted(translate(cells, dq, da))
                if any(c < 0 or r < 0 for c, r in moved) or any(c in taken for c in moved):
                    continue
                if not any(n in taken for c in moved for n in neighbours(c)):
                    continue
                spots.append(moved)
        if spots:
            spots.sort(key=lambda m: (max(c for c, _ in m) >= BOARD_COLUMNS or max(r for _, r in m) >= BOARD_ROWS, m))
            inside = [m for m in spots if max(c for c, _ in m) < BOARD_COLUMNS and max(r for _, r in m) < BOARD_ROWS]
            return rng.choice(inside or spots)
    raise SystemExit("no decoy shape found")


# ---------------------------------------------------------------------------------------------------
# Tray layout
# ---------------------------------------------------------------------------------------------------

def in_tray(cells):
    return all(0 <= c < TRAY_COLUMNS and 0 <= r < TRAY_ROWS for c, r in cells)


def halo(cells):
    out = set(cells)
    for c in cells:
        out.update(neighbours(c))
    return out


def rows_of(outline):
    return min(r for _, r in outline), max(r for _, r in outline)


def place_band(band, lo_row, hi_row, taken, nestle):
    """Places the pieces of one band left to right, each as far left as it fits without touching an
    outline already placed, at the height nearest the band's middle. Without nestling every piece
    starts right of the previous one's last column, which reads best; with it, a piece may tuck in
    above or below its neighbour. Returns tray places or None."""
    places = []
    middle = (lo_row + hi_row) / 2
    cursor = 0
    for cells in band:
        found = None
        for c in range(cursor, TRAY_COLUMNS):
            options = []
            for r in range(-4, TRAY_ROWS + 4):
                outline = match_positions(cells, (c, r))
                low, high = rows_of(outline)
                if not in_tray(outline) or low < lo_row or high > hi_row:
                    continue
                if any(o in taken for o in outline):
                    continue
                options.append((abs((low + high) / 2 - middle), r))
            if options:
                found = (c, min(options)[1])
                break
        if found is None:
            return None
        places.append(found)
        taken |= halo(match_positions(cells, found))
        cursor = found[0] + 1 if nestle else max(c for c, _ in match_positions(cells, found)) + 2
    return places


def spread_band(band, places, others):
    """Shares the band's spare columns out evenly between and around its pieces, moving each piece by
    an even number of columns so that its outline keeps its shape."""
    outlines = [match_positions(c, p) for c, p in zip(band, places)]
    left = min(c for o in outlines for c, _ in o)
    right = max(c for o in outlines for c, _ in o)
    base = -(left // 2 * 2)
    spare = TRAY_COLUMNS - 1 - (right + base)
    taken = set(others)
    result = []
    for j, (cells, (c, r)) in enumerate(zip(band, places)):
        want = base + int(round((j + 1) * spare / (len(band) + 1) / 2.0)) * 2
        chosen = None
        for shift in range(want, base - 1, -2):
            outline = match_positions(cells, (c + shift, r))
            if in_tray(outline) and not any(o in taken for o in outline):
                chosen = shift
                break
        if chosen is None:
            return places
        result.append((c + chosen, r))
        taken |= halo(match_positions(cells, (c + chosen, r)))
    return result


def width_of(cells):
    return max(c for c, _ in cells) - min(c for c, _ in cells) + 1


def height_of(cells):
    low, high = rows_of(match_positions(cells, (0, 3)))
    return high - low + 1


def band_layout(pieces):
    """One row of pieces across the tray, or two rows with an empty tray row between them."""
    order = list(range(len(pieces)))
    for nestle in (False, True):
        single = place_band([pieces[i] for i in order], 0, TRAY_ROWS - 1, set(), nestle)
        if single is not None:
            spread = spread_band([pieces[i] for i in order], single, set())
            return {i: p for i, p in zip(order, spread)}
    for split, nestle in [(3, False), (4, False), (2, False), (3, True), (4, True), (2, True)]:
        bottom_rows, top_rows = (0, split - 1), (split + 1, TRAY_ROWS - 1)
        # Wide pieces first, each into the band with less width so far that is tall enough for it.
        bands = ([], [])
        widths = [0, 0]
        for i in sorted(order, key=lambda k: (-width_of(pieces[k]), k)):
            fits = [b for b, (lo, hi) in enumerate((bottom_rows, top_rows)) if height_of(pieces[i]) <= hi - lo + 1]
            if not fits:
                break
            b = min(fits, key=lambda k: widths[k])
            bands[b].append(i)
            widths[b] += width_of(pieces[i]) + 1
        else:
            for band in bands:
                band.sort(key=lambda k: (k,))
            taken = set()
            result = {}
            ok = True
            for band, (lo, hi) in zip(bands, (bottom_rows, top_rows)):
                places = place_band([pieces[i] for i in band], lo, hi, set(taken), nestle)
                if places is None:
                    ok = False
                    break
                places = spread_band([pieces[i] for i in band], places, taken)
                for i, p in zip(band, places):
                    result[i] = p
                    taken |= halo(match_positions(pieces[i], p))
            if ok:
                return result
    return None


def pack(pieces, rng, tries=600):
    """Fallback for crowded trays: first fit column by column, keeping a gap to the outlines already
    placed wherever some place allows one. Returns the layout with the fewest touching outlines."""
    best = None
    for attempt in range(tries):
        order = sorted(range(len(pieces)), key=lambda i: (-len(pieces[i]) + (rng.uniform(-2.5, 2.5) if attempt else 0)))
        cells_taken = set()
        halo_taken = set()
        places = {}
        touching = 0
        width = 0
        for i in order:
            found = None
            for strict in (True, False):
                for c in range(TRAY_COLUMNS):
                    for r in range(TRAY_ROWS):
                        outline = match_positions(pieces[i], (c, r))
                        if not in_tray(outline) or any(o in (halo_taken if strict else cells_taken) for o in outline):
                            continue
                        found = (c, r)
                        break
                    if found:
                        break
                if found:
                    touching += 0 if strict else 1
                    break
            if found is None:
                break
            places[i] = found
            outline = match_positions(pieces[i], found)
            cells_taken |= set(outline)
            halo_taken |= halo(outline)
            width = max(width, max(c for c, _ in outline))
        else:
            key = (touching, width)
            if best is None or key < best[0]:
                best = (key, places)
    return None if best is None else (best[1], best[0][0])


def lay_out_tray(pieces, rng):
    """Tray places in piece order and the number of outlines that touch another one."""
    places = band_layout(pieces)
    if places is not None:
        return [places[i] for i in range(len(pieces))], 0
    packed = pack(pieces, rng)
    if packed is None:
        return None, None
    places, touching = packed
    return [places[i] for i in range(len(pieces))], touching


# ---------------------------------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------------------------------

def text(cell):
    return f"{cell[0]},{cell[1]}"


def make_level(index, spec):
    rng = random.Random(SEED * 1000 + index)
    region = build_outline(spec)
    if not fits_screen(region):
        raise SystemExit(f"level {index}: the board does not fit the screen")
    stones = pick_stones(region, spec["stones"], rng)
    board = [c for c in region if c not in stones]
    # Several cuts of the board; the first whose tray needs no touching outlines wins, else the one
    # with the fewest within the level's allowance.
    best = None
    for _ in range(60):
        pieces = partition(board, spec["pieces"], spec["sizes"], rng)
        candidate = [(p, False) for p in pieces]
        if spec.get("redundant"):
            candidate.append((decoy(board, stones, spec["redundant"], pieces, rng), True))
        places, touching = lay_out_tray([e[0] for e in candidate], rng)
        if places is None or touching > spec.get("touching", 0):
            continue
        if best is None or touching < best[2]:
            best = (candidate, places, touching)
        if touching == 0:
            break
    if best is None:
        raise SystemExit(f"level {index}: the pieces do not fit the tray")
    entries, places, touching = best
    # Piece ids (and so colours) run along the tray from left to right.
    order = sorted(range(len(entries)), key=lambda i: (min(match_positions(entries[i][0], places[i])), i))
    positions = "".join(text(c) + (",s" if c in stones else "") + "|" for c in sorted(region))
    pieces_text = ""
    for i in order:
        cells, redundant = entries[i]
        pieces_text += "".join(text(c) + "-" for c in cells) + text(places[i]) + ("-r" if redundant else "") + "|"
    return dict(positions=positions, pieces=pieces_text, board=board, stones=stones,
                entries=[entries[i] for i in order], places=[places[i] for i in order], touching=touching)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    parser.add_argument("--preview", help="folder for a PNG of every level")
    parser.add_argument("--only", type=int, nargs="*", help="make only these level numbers (0-based), write nothing")
    args = parser.parse_args()
    assets = os.path.abspath(args.assets)
    catalogue = {"worlds": []}
    numbers = {}
    for world_id, term in WORLDS:
        catalogue["worlds"].append({"worldId": world_id, "worldNameTerm": term, "levels": []})
    for index, spec in enumerate(LEVELS):
        world = spec["world"]
        numbers[world] = numbers.get(world, 0) + 1
        if args.only is not None and index not in args.only:
            continue
        level = make_level(index, spec)
        rel = f"levels/world_{world}/level_{numbers[world]:02d}.json"
        path = os.path.join(assets, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") if args.only is None else open(os.devnull, "w") as f:
            f.write(json.dumps({"positions": level["positions"], "pieces": level["pieces"]}, indent=2) + "\n")
        catalogue["worlds"][world]["levels"].append(rel)
        real = [e for e in level["entries"] if not e[1]]
        sizes = sorted(len(e[0]) for e in real)
        print(f"{rel}: {len(level['board'])} cells, {len(real)} pieces {sizes}, {len(level['stones'])} stones,"
              f" {len(level['entries']) - len(real)} redundant, {level['touching']} touching in the tray", flush=True)
        if args.preview:
            import preview
            os.makedirs(args.preview, exist_ok=True)
            outlines = [match_positions(e[0], b) for e, b in zip(level["entries"], level["places"])]
            preview.draw_level(os.path.join(args.preview, f"w{world}_l{numbers[world]:02d}.png"),
                               level["board"], level["stones"], level["entries"], outlines)
    if args.only is None:
        with open(os.path.join(assets, "catalogue.json"), "w") as f:
            f.write(json.dumps(catalogue, indent=2) + "\n")


if __name__ == "__main__":
    main()
