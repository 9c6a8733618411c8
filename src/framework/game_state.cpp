#include "framework/game_state.h"

#include "platform/engine/statics.h"

namespace hexfill {

int32_t GameState::chosenWorld = 1;
int32_t GameState::chosenLevel = 1;
bool GameState::canPlay = true;
StoredValue<int32_t> GameState::hint{"hint", 5};

namespace {
[[maybe_unused]] const bool registered = engine::Statics::OnReset([] {
    GameState::chosenWorld = 1;
    GameState::chosenLevel = 1;
    GameState::canPlay = true;
    GameState::hint = StoredValue<int32_t>("hint", 5);
});
}  // namespace

}  // namespace hexfill
