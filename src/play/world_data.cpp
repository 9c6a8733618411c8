/*
 * Looks the world up by id on each call instead of keeping a pointer, giving null without a
 * catalogue.
 */
#include "play/world_data.h"

#include "play/game_information.h"

namespace hexfill {

const WorldInfo* WorldData::info() const {
    const GameInformation* catalogue = GameInformation::Instance();
    return catalogue ? catalogue->FindWorld(worldId) : nullptr;
}

}  // namespace hexfill
