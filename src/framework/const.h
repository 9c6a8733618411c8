#pragma once
// A few constants of the game.
#include <array>
#include <cstdint>
#include <string_view>

#include "rules/hex_grid.h"

namespace hexfill {

struct Const {
    // Levels per world on the framework's selection screens (their world buttons print "/60").
    static constexpr int32_t MAX_LEVEL = 60;
    // Names on the framework's level-selection screen, indexed by the chosen world minus 1.
    static constexpr std::array<std::string_view, 4> WORLD_NAME{"Beginner", "Advanced", "Master", "Expert"};
    // The tray draws pieces at this fraction of their size on the board (the grid's one tray scale).
    static constexpr float SCALED_TILE = TRAY_SCALE;
};

}  // namespace hexfill
