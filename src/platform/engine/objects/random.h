#pragma once
// Uniform random integers from one seedable source.
#include <cstdint>

namespace engine {

class Random {
  public:
    // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static void Seed(uint64_t seed);
};

}  // namespace engine
