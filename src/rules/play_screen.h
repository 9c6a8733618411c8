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

}  // namespace hexfill
