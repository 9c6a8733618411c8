#include "rules/snap_rules.h"

namespace hexfill {

std::optional<std::size_t> NearestWithin(std::span<const engine::Vec3> points, engine::Vec3 target,
                                         float reach) {
    std::optional<std::size_t> nearest;
    float best = reach;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Only a strictly smaller distance replaces the best so far: ties stay with the first.
        const float d = engine::Vec3::Distance(points[i], target);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

}  // namespace hexfill
