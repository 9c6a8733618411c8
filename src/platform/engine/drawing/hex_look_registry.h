#pragma once
// The hexagon looks an engine can draw, by id. The game's scene data registers them at set-up; an
// image asks for a look by its id and draws nothing while no look has that id.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/drawing/hex_look.h"

namespace engine {

class HexLookRegistry {
  public:
    // Adds the look, or replaces the one with that id. Registering an equal look again changes nothing.
    void Register(HexLookId id, HexLook look);
    const HexLook* Find(HexLookId id) const;
    // Logs, once per id, that an image asked for a look nobody registered.
    void ReportMissing(HexLookId id) const;
    // Goes up whenever a look is added or changed, so what was built from the old looks is dropped.
    uint64_t revision() const { return revision_; }

  private:
    std::unordered_map<HexLookId, HexLook> looks_;
    mutable std::unordered_set<HexLookId> reported_;
    uint64_t revision_ = 1;
};

}  // namespace engine
