#pragma once
// One world of the catalogue: its id, the term of its name and its levels in playing order.
#include <cstdint>
#include <string>
#include <vector>

#include "rules/game_level.h"

namespace hexfill {

struct WorldInfo {
    int32_t worldId = 0;
    std::string worldNameTerm;          // for example "World/Beginner"
    std::vector<GameLevel> gameLevels;  // a level is addressed by its 0-based index here

    // The world's name in the player's language.
    std::string worldName() const;
};

}  // namespace hexfill
