/*
 * Runs one table of point lists through NearestWithin and compares the index it returns, or
 * std::nullopt, with the expected one.
 */
#include "rules/snap_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace hexfill {
namespace {

using engine::Vec3;

// The table brackets this limit: 0.39 is accepted, while a distance of exactly REACH is refused.
constexpr float REACH = 0.4f;

TEST(NearestWithin, TakesTheNearestPointStrictlyInsideTheReachAndTheFirstOfATie) {
    struct Case {
        std::string what;
        std::vector<Vec3> points;
        Vec3 target;
        // Index into points, so a tie shows which of the equal points was chosen.
        std::optional<std::size_t> nearest;
    };
    // Every ordered comparison with NaN is false, so a NaN distance can neither beat another point
    // nor pass the reach.
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"the nearest of several", {{1, 0}, {0.3f, 0}, {0.1f, 0.1f}, {-0.2f, 0}}, {0, 0}, 2},
        {"a tie goes to the first listed", {{2, 0}, {0, 0.25f}, {0.25f, 0}, {0, -0.25f}}, {0, 0}, 1},
        {"just inside the reach", {{0.39f, 0}}, {0, 0}, 0},
        {"at the reach is outside", {{0, 0}}, {0, REACH}, std::nullopt},
        {"nothing within reach", {{1, 1}, {-1, 0.5f}}, {0, 0}, std::nullopt},
        {"the nearest beyond the reach hides none inside", {{5, 0}, {0.3f, 0}}, {0, 0}, 1},
        {"no points", {}, {0, 0}, std::nullopt},
        {"z counts too", {{0, 0, 0.5f}, {0.35f, 0, 0}}, {0, 0, 0}, 1},
        {"a point that is not a number is never nearer", {{NaN, 0}, {0.2f, 0}}, {0, 0}, 1},
        {"nor is a target that is not one", {{0, 0}}, {NaN, 0}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(NearestWithin(c.points, c.target, REACH), c.nearest) << c.what;
}

}  // namespace
}  // namespace hexfill
