#pragma once
// The saved progress of one world.
#include <cstdint>

namespace hexfill {

struct WorldInfo;

struct WorldData {
    int32_t worldId = 0;
    // Levels are cleared strictly in order, so this is also the index of the first level not cleared.
    int32_t numberOfLevelCleared = 0;

    // The first catalogue world with this id, or null when the catalogue has none. The pointer is
    // into the live catalogue, which lasts for the whole run.
    const WorldInfo* info() const;

    friend bool operator==(const WorldData&, const WorldData&) = default;
};

}  // namespace hexfill
