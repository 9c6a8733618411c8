#pragma once
// Where a dragged piece would snap: the nearest free cell within the snap distance.
#include <cstddef>
#include <optional>
#include <span>

#include "platform/engine/values/math.h"

namespace hexfill {

// The search for the point nearest to a target among those strictly nearer than a reach, fed one
// point at a time so that a caller can offer points as it comes to them. Of equally near points the
// first offered wins, so a board that offers its cells in the order of its layout string snaps to
// the first listed. A distance that is not a number is never nearer.
class NearestPoint {
  public:
    NearestPoint(engine::Vec3 target, float reach) : target_(target), best_(reach) {}

    void Offer(std::size_t index, engine::Vec3 point) {
        // Only a strictly smaller distance replaces the best so far: ties stay with the first.
        const float d = engine::Vec3::Distance(point, target_);
        if (d < best_) {
            best_ = d;
            nearest_ = index;
        }
    }
    // The index of the nearest point offered; nothing when none was nearer than the reach.
    std::optional<std::size_t> nearest() const { return nearest_; }

  private:
    engine::Vec3 target_;
    float best_;
    std::optional<std::size_t> nearest_;
};

// The same search over a list: the index of the nearest point strictly nearer than `reach`.
std::optional<std::size_t> NearestWithin(std::span<const engine::Vec3> points, engine::Vec3 target,
                                         float reach);

}  // namespace hexfill
