#pragma once
// A development shortcut: its control makes the framework's selection screens open at a chosen
// level.
#include <cstdint>

#include "platform/engine/objects/component.h"

namespace hexfill {

class DevelopmentOnly : public engine::Component {
  public:
    int32_t level = 1;

    // Stores `level` as the framework's current level.
    void CheatLevel();
};

}  // namespace hexfill
