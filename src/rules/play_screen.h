#pragma once
// What the play screen has room for. The board is drawn at scale 1 on the 1080 x 1920 reference
// canvas, so board units are reference pixels. The play scene lays itself out from these numbers, and
// the level check derives from them the largest board and the most pieces a level can show.
#include <cstddef>

#include "rules/hex_grid.h"

namespace hexfill {

// Every piece has a colour of its own, and the play screen has this many.
inline constexpr std::size_t PIECE_COLOUR_COUNT = 16;

// Width of the reference canvas that the play screen is laid out on.
inline constexpr float PLAY_SCREEN_WIDTH = 1080;
// Where the board's centre stands; the board grows evenly around it.
inline constexpr float BOARD_CENTRE_X = 0;
inline constexpr float BOARD_CENTRE_Y = 300;
// The panel behind the board reaches this far beyond the board area on every side.
inline constexpr float BOARD_FRAME_MARGIN = 36;
// The board and its panel stay below the level title and above the tray's panel.
inline constexpr float LEVEL_TITLE_BOTTOM = 740;
inline constexpr float TRAY_PANEL_TOP = -330;

struct BoardSize {
    float width = 0;
    float height = 0;
};

// The largest board area (regionWidth by regionHeight) that the play screen shows whole, panel
// included.
BoardSize PlayBoardRoom();

// What a board takes on the screen: its board area, or the extent of its hexagons where that is
// larger (a board reaching into negative columns or rows has a board area smaller than its cells).
BoardSize BoardExtent(const BoardArea& area);

// Whether the play screen shows the whole board.
bool BoardFitsPlayScreen(const BoardArea& area);

// A level is drawn larger than designed when the play screen has room for it: a beginner's board of
// five cells would otherwise fill a fifth of the screen's width. The board and the tray grow
// together, so a piece in the tray stays at the tray scale of the board. Up to this scale a board
// cell is at most 185 reference pixels wide (about a sixth of the screen) and a tray cell 98: a size
// a thumb takes at a glance, past which a small board looks like a toy.
inline constexpr float MAX_PLAY_SCALE = 2.2f;

// The tray's panel, under the board; the tray places keep this clear of its edge.
inline constexpr float TRAY_PANEL_WIDTH = 1000;
inline constexpr float TRAY_PANEL_HEIGHT = 360;
inline constexpr float TRAY_PANEL_PADDING = 16;

// A rectangle around a point that stays where it is when the scale changes: reaching `left` to the
// left of it, `right` to the right, and so on (all at least 0 when the point is inside).
struct Reach {
    float left = 0, right = 0, below = 0, above = 0;
};

// How many times its designed size the play screen draws a level: as large as the board's room and
// the tray's panel allow, never smaller than designed (every shipped level fits at 1), at most
// MAX_PLAY_SCALE. `board` is the board's extent (it grows around its centre); `trayCells` is how far
// the level's tray places reach around the point the tray grows from, and `trayRoom` how far the
// panel lets them reach around that point.
float PlayScale(BoardSize board, Reach trayCells, Reach trayRoom);

}  // namespace hexfill
