/*
 * Looks the world up by id on each call; without a catalogue the result is null.
 */
#include "framework/world_data.h"

#include "framework/game_information.h"

namespace hexfill {

const WorldInfo* WorldData::info() const {
    const GameInformation* catalogue = GameInformation::Instance();
    return catalogue ? catalogue->FindWorld(worldId) : nullptr;
}

}  // namespace hexfill
