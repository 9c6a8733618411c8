#pragma once
// Which count of passed levels the level-selection screen shows. Opened from a world row of the
// world list, it follows the progress record, so a player can replay any level passed: passed levels
// open in the play scene, the next one to play is current, the rest are locked. Opened through the
// framework's own world buttons alone, it keeps the framework's unlock counter and level screen.
#include <cstdint>

namespace hexfill {

class LevelSelection {
  public:
    // Set by the world list on its way to the selection screen; kept while the player moves between
    // the screen's world tabs, cleared by the reset point.
    static bool& fromWorldList;

    // `world` counts from 1, as GameState::chosenWorld does.
    // The first level not passed yet (from 1): one past the last when all are.
    static int32_t UnlockLevel(int32_t world);
    // The levels the world has: the catalogue's count for a world of the record, else the
    // framework's fixed count.
    static int32_t LevelCount(int32_t world);
    // Plays the chosen level: in the play scene when the screen follows the record, else on the
    // framework's level screen. Both behind the screen fader.
    static void Open(int32_t world, int32_t level);
};

}  // namespace hexfill
