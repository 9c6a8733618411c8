#pragma once
// Counters that stop at their top instead of wrapping: a saved count that has reached the largest
// value must not turn negative on the next step up.
#include <cstdint>
#include <limits>

namespace hexfill {

constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t{a} + int64_t{b};
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace hexfill
