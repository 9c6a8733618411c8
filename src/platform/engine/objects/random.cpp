/*
 * Draws uniform integers and floats from one 64-bit Mersenne Twister, started from the random
 * device on first use and restarted by Seed.
 */
#include "platform/engine/objects/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& source() {
    static std::mt19937_64 s{std::random_device{}()};
    return s;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes its upper end: Range(0, 3) draws from 0 to 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(source());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(source());
}

void Random::Seed(uint64_t seed) {
    source().seed(seed);
}

}  // namespace engine
