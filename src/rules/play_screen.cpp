/*
 * Derives the board's room from the screen constants and uses it both to judge whether a board
 * fits and to cap how far a level is enlarged.
 */
#include "rules/play_screen.h"

#include <algorithm>
#include <cmath>

namespace hexfill {

BoardSize PlayBoardRoom() {
    // The panel is centred on the board's centre, so the nearer of the two neighbours above and
    // below sets half its height.
    const float halfHeight = std::min(LEVEL_TITLE_BOTTOM - BOARD_CENTRE_Y, BOARD_CENTRE_Y - TRAY_PANEL_TOP);
    const float halfWidth = PLAY_SCREEN_WIDTH / 2 - std::abs(BOARD_CENTRE_X);
    // Half sizes of 540 and min(440, 630) = 440 give a room of 1008 by 808 after the margins.
    return {2 * halfWidth - 2 * BOARD_FRAME_MARGIN, 2 * halfHeight - 2 * BOARD_FRAME_MARGIN};
}

BoardSize BoardExtent(const BoardArea& area) {
    const float cellsWidth = area.maxX - area.minX + WIDTH;
    const float cellsHeight = area.maxY - area.minY + HEIGHT;
    return {std::max(area.regionWidth, cellsWidth), std::max(area.regionHeight, cellsHeight)};
}

bool BoardFitsPlayScreen(const BoardArea& area) {
    const BoardSize room = PlayBoardRoom();
    const BoardSize extent = BoardExtent(area);
    return extent.width <= room.width && extent.height <= room.height;
}

float PlayScale(BoardSize board, Reach trayCells, Reach trayRoom) {
    float scale = MAX_PLAY_SCALE;
    const BoardSize room = PlayBoardRoom();
    auto limit = [&scale](float reach, float allowed) {
        // A reach of zero or less sets no limit and is never divided by; otherwise the smallest
        // ratio wins, so a board 504 wide caps the scale at 2.
        if (reach > 0) scale = std::min(scale, allowed / reach);
    };
    limit(board.width, room.width);
    limit(board.height, room.height);
    limit(trayCells.left, trayRoom.left);
    limit(trayCells.right, trayRoom.right);
    limit(trayCells.below, trayRoom.below);
    limit(trayCells.above, trayRoom.above);
    // An oversized board gives a ratio below 1 but still returns 1; only BoardFitsPlayScreen
    // reports it.
    return std::max(1.f, scale);
}

}  // namespace hexfill
