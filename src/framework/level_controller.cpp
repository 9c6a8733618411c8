/*
 * Keeps the counters as integers in CPrefs, one key per world and one shared key; world 3 uses
 * "unlocked_level_world_3". The setters pass on the number as given, so a lower level replaces a
 * higher one.
 */
#include "framework/level_controller.h"

#include <string>

#include "framework/c_prefs.h"

namespace hexfill {

int32_t LevelController::GetUnlockLevel(int32_t world) {
    return CPrefs::GetInt("unlocked_level_world_" + std::to_string(world), 1);
}

void LevelController::SetUnlockLevel(int32_t world, int32_t level) {
    CPrefs::SetInt("unlocked_level_world_" + std::to_string(world), level);
}

int32_t LevelController::GetCurrentLevel() {
    return CPrefs::GetInt("current_level", 1);
}

void LevelController::SetCurrentLevel(int32_t level) {
    CPrefs::SetInt("current_level", level);
}

}  // namespace hexfill
