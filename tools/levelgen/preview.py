"""Draws a level (board with its solution, and the tray) to a PNG, for a designer's eye.

Standard library only: the picture is rasterised here and written with zlib.
"""
import struct
import zlib

EDGE = 42.0
HEIGHT = 72.744
TRAY_SCALE = 0.53

PALETTE = [
    (231, 76, 60), (46, 204, 113), (52, 152, 219), (241, 196, 15), (155, 89, 182), (230, 126, 34),
    (26, 188, 156), (236, 112, 160), (149, 165, 166), (127, 140, 60), (41, 128, 185), (192, 57, 43),
    (22, 160, 133), (211, 84, 0), (142, 68, 173), (39, 174, 96), (243, 156, 18), (44, 62, 80),
]


def local_position(cell):
    c, r = cell
    x = (1.5 * c + 1) * EDGE
    y = (r + 1) * HEIGHT if c % 2 else (r + 0.5) * HEIGHT
    return x, y


class Canvas:
    def __init__(self, width, height, background=(250, 248, 240)):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(background) * (width * height))

    def hexagon(self, cx, cy, edge, colour):
        """A flat-topped hexagon centred at (cx, cy) in picture coordinates (y down)."""
        h = edge * 3 ** 0.5 / 2
        for y in range(max(0, int(cy - h)), min(self.height, int(cy + h) + 1)):
            dy = abs(y - cy)
            if dy > h:
                continue
            half = edge - dy / 3 ** 0.5
            for x in range(max(0, int(cx - half)), min(self.width, int(cx + half) + 1)):
                i = (y * self.width + x) * 3
                self.pixels[i:i + 3] = bytes(colour)

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(self.pixels[y * self.width * 3:(y + 1) * self.width * 3])
                       for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def draw_level(path, board, stones, pieces, outlines):
    """board: playable cells; pieces: list of (cells, redundant); outlines: tray cells per piece."""
    scale = 0.5
    board_w, board_h = 12 * 63 + 42, 9.5 * HEIGHT
    tray_w, tray_h = 18 * 63 * TRAY_SCALE + 42, 7.5 * HEIGHT * TRAY_SCALE
    width = int(max(board_w, tray_w / 1.0) * scale) + 20
    height = int((board_h + tray_h) * scale) + 40
    canvas = Canvas(width, height)
    owner = {}
    for i, (cells, redundant) in enumerate(pieces):
        if not redundant:
            for cell in cells:
                owner[cell] = i

    def board_xy(cell):
        x, y = local_position(cell)
        return 10 + x * scale, 10 + (board_h - y) * scale

    for cell in board:
        x, y = board_xy(cell)
        canvas.hexagon(x, y, EDGE * scale, (200, 200, 200))
        canvas.hexagon(x, y, EDGE * scale * 0.9, PALETTE[owner[cell] % len(PALETTE)] if cell in owner else (90, 90, 90))
    for cell in stones:
        x, y = board_xy(cell)
        canvas.hexagon(x, y, EDGE * scale * 0.9, (60, 50, 40))
    top = 30 + board_h * scale
    # The tray grid, then every outline in its piece's colour.
    for c in range(18):
        for r in range(7):
            x, y = local_position((c, r))
            canvas.hexagon(10 + x * TRAY_SCALE * scale, top + (tray_h - y * TRAY_SCALE) * scale,
                           EDGE * TRAY_SCALE * scale * 0.95, (230, 228, 220))
    for i, cells in enumerate(outlines):
        redundant = pieces[i][1]
        for cell in cells:
            x, y = local_position(cell)
            colour = PALETTE[i % len(PALETTE)]
            if redundant:
                colour = tuple(v // 2 for v in colour)
            canvas.hexagon(10 + x * TRAY_SCALE * scale, top + (tray_h - y * TRAY_SCALE) * scale,
                           EDGE * TRAY_SCALE * scale * 0.9, colour)
    canvas.save(path)
