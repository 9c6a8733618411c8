/*
 * Offers a list's points to NearestPoint in index order, so equal distances go to the lowest
 * index.
 */
#include "rules/snap_rules.h"

namespace hexfill {

std::optional<std::size_t> NearestWithin(std::span<const engine::Vec3> points, engine::Vec3 target,
                                         float reach) {
    NearestPoint search(target, reach);
    for (std::size_t i = 0; i < points.size(); ++i) search.Offer(i, points[i]);
    return search.nearest();
}

}  // namespace hexfill
