/*
 * Owns the values behind GameState's references: each reference is bound to the value inside its
 * Resettable holder, so a write through GameState changes the holder's own value, not a copy.
 */
#include "framework/game_state.h"

#include "platform/engine/objects/statics.h"

namespace hexfill {

namespace {
engine::Resettable<int32_t> chosenWorldValue{1};
engine::Resettable<int32_t> chosenLevelValue{1};
engine::Resettable<bool> canPlayValue{true};
engine::Resettable<StoredValue<int32_t>> hintValue{StoredValue<int32_t>("hint", 5)};
}  // namespace

int32_t& GameState::chosenWorld = chosenWorldValue.value;
int32_t& GameState::chosenLevel = chosenLevelValue.value;
bool& GameState::canPlay = canPlayValue.value;
StoredValue<int32_t>& GameState::hint = hintValue.value;

}  // namespace hexfill
