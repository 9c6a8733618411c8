#pragma once
// The level counters of the framework's selection screens, kept through CPrefs.
#include <cstdint>

namespace hexfill {

class LevelController {
  public:
    // "unlocked_level_world_W": the highest level a world's selection screen opens; 1 until set.
    static int32_t GetUnlockLevel(int32_t world);
    static void SetUnlockLevel(int32_t world, int32_t level);
    // "current_level": 1 until set.
    static int32_t GetCurrentLevel();
    static void SetCurrentLevel(int32_t level);
};

}  // namespace hexfill
