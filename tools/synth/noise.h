#pragma once

#include <cstdint>

namespace hexfill::synth {

// White noise from a fixed seed: the same build always writes the same files.
class Noise {
  public:
    explicit Noise(std::uint64_t seed);

    float Next();  // uniform in [-1, 1)

  private:
    std::uint64_t state;
};

}  // namespace hexfill::synth
