/*
 * Keeps the single slot behind LevelReplay::Current; SetCurrent in the header builds the handle
 * from the controller and its token, and a null empties the slot.
 */
#include "screens/level_replay.h"

#include <utility>

#include "platform/engine/objects/statics.h"

namespace hexfill {
namespace {
engine::Handle<LevelReplay>& current() {
    static engine::Resettable<engine::Handle<LevelReplay>> level;
    return level.value;
}
}  // namespace

engine::Handle<LevelReplay> LevelReplay::Current() {
    return current();
}

void LevelReplay::SetCurrentHandle(engine::Handle<LevelReplay> level) {
    current() = std::move(level);
}

}  // namespace hexfill
