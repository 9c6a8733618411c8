#include "synth/noise.h"

namespace hexfill::synth {

Noise::Noise(std::uint64_t seed) : state(seed) {}

float Noise::Next() {
    // splitmix64: tiny, fast and well mixed even for neighbouring seeds.
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    const double unit = static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);  // [0, 1)
    return static_cast<float>(2.0 * unit - 1.0);
}

}  // namespace hexfill::synth
