/*
 * Passes on the level as it is set when the control is used.
 */
#include "maker/development_only.h"

#include "framework/level_controller.h"

namespace hexfill {

void DevelopmentOnly::CheatLevel() {
    LevelController::SetCurrentLevel(level);
}

}  // namespace hexfill
