#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "synth/signal.h"

namespace hexfill::synth {

// A small stereo room: a few allpass stages smear the input, then eight damped delay lines feed back
// through a Householder matrix (a feedback delay network). Dense, smooth tail, no metallic ring.
class Reverb {
  public:
    Reverb(double decaySeconds, double dampingHz);

    // Returns only the reverberated (wet) signal for one mono input sample.
    void Process(float input, float& wetLeft, float& wetRight);

  private:
    static constexpr std::size_t LINES = 8;
    struct DelayLine {
        std::vector<float> buffer;
        std::size_t position = 0;
        float Read() const { return buffer[position]; }
        void Write(float value) {
            buffer[position] = value;
            position = (position + 1) % buffer.size();
        }
    };
    struct Allpass {
        DelayLine line;
        float gain;
    };

    std::array<DelayLine, LINES> lines;
    std::array<float, LINES> feedback{};
    std::array<float, LINES> damped{};
    float dampingCoefficient;
    std::array<Allpass, 4> diffusers;
};

// Runs a whole loop through a reverb twice and keeps the second pass, so the tail of the loop's end is
// already ringing at its start and the loop point is seamless.
StereoSignal ReverbLoop(const Signal& send, double decaySeconds, double dampingHz);

}  // namespace hexfill::synth
