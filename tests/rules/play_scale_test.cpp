// The scale the play screen draws a level at, from its board's extent and how far its tray places
// reach around the tray's fixed point.
#include <gtest/gtest.h>

#include "rules/play_screen.h"

namespace hexfill {
namespace {

TEST(PlayScale, GrowsALevelAsFarAsItsBoardAndTrayAllowBetweenDesignedSizeAndTheLimit) {
    const BoardSize room = PlayBoardRoom();  // 1008 x 808
    const Reach wideTray{500, 500, 200, 200};
    struct Case {
        const char* name;
        BoardSize board;
        Reach tray;
        float scale;
    };
    const Case cases[] = {
        {"a five-cell board grows to the limit", {210, 182}, {100, 100, 40, 40}, MAX_PLAY_SCALE},
        {"the board's width limits", {room.width / 1.5f, 100}, {10, 10, 10, 10}, 1.5f},
        {"the board's height limits", {100, room.height / 1.25f}, {10, 10, 10, 10}, 1.25f},
        {"the tray's lower edge limits", {100, 100}, {10, 10, 200 / 1.6f, 10}, 1.6f},
        {"the tray's right edge limits", {100, 100}, {10, 500 / 1.8f, 10, 10}, 1.8f},
        {"a board filling its room stays as designed", {room.width, room.height}, {10, 10, 10, 10}, 1},
        {"a tray reaching past its panel never shrinks the level", {100, 100}, {10, 10, 300, 10}, 1},
        {"no tray places: the board alone decides", {room.width / 2, 100}, {}, 2},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PlayScale(c.board, c.tray, wideTray), c.scale) << c.name;
}

}  // namespace
}  // namespace hexfill
