#pragma once
// Where a dragged piece would snap: the nearest free cell within the snap distance.
#include <cstddef>
#include <optional>
#include <span>

#include "platform/engine/math.h"

namespace hexfill {

// The index of the point nearest to `target` among those strictly nearer than `reach`. Of equally
// near points the first in list order wins, so a board that lists its cells in the order of its
// layout string snaps to the first listed. Nothing when no point is nearer than `reach`; a distance
// that is not a number is never nearer.
std::optional<std::size_t> NearestWithin(std::span<const engine::Vec3> points, engine::Vec3 target,
                                         float reach);

}  // namespace hexfill
