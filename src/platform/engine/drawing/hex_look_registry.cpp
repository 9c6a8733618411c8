/*
 * Stores hexagon looks by id and counts changes, so that users of a look can tell when their
 * results are stale.
 */
#include "platform/engine/drawing/hex_look_registry.h"

#include "platform/engine/objects/log.h"

namespace engine {

void HexLookRegistry::Register(HexLookId id, HexLook look) {
    auto it = looks_.find(id);
    if (it != looks_.end() && it->second == look) return;
    looks_[id] = std::move(look);
    reported_.erase(id);
    ++revision_;
}

const HexLook* HexLookRegistry::Find(HexLookId id) const {
    auto it = looks_.find(id);
    // Later registrations leave the pointer valid, since unordered_map keeps its elements in
    // place.
    return it == looks_.end() ? nullptr : &it->second;
}

void HexLookRegistry::ReportMissing(HexLookId id) const {
    if (reported_.insert(id).second)
        Log::Warning("No hexagon look is registered with id " + std::to_string(id) + "; not drawn");
}

}  // namespace engine
