#pragma once
// Flags of the running game that outlive a scene but not the process. Only `hint` is saved, through
// its stored value.
#include <cstdint>

#include "framework/stored_value.h"

namespace hexfill {

class GameState {
  public:
    // Each is kept in an engine::Resettable, so the reset point returns it to its first value.
    static int32_t& chosenWorld;  // world chosen on the level-selection screens, from 1
    static int32_t& chosenLevel;  // level chosen there, from 1
    static bool& canPlay;         // pieces answer a press only while this is set
    static StoredValue<int32_t>& hint;
};

}  // namespace hexfill
