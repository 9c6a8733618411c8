#include "synth/reverb.h"

#include <cmath>

namespace hexfill::synth {

namespace {

// Mutually prime lengths between about 25 and 62 ms, so the echoes never line up into a pitch.
constexpr std::array<std::size_t, 8> LINE_LENGTHS = {1123, 1321, 1543, 1777, 1993, 2237, 2467, 2719};
constexpr std::array<std::size_t, 4> DIFFUSER_LENGTHS = {142, 107, 379, 277};

}  // namespace

Reverb::Reverb(double decaySeconds, double dampingHz)
    : dampingCoefficient(static_cast<float>(std::exp(-2.0 * PI * dampingHz / SAMPLE_RATE))) {
    for (std::size_t i = 0; i < LINES; ++i) {
        lines[i].buffer.assign(LINE_LENGTHS[i], 0.0f);
        // Each pass through a line loses what 60 dB over `decaySeconds` asks for that line's length.
        const double seconds = static_cast<double>(LINE_LENGTHS[i]) / SAMPLE_RATE;
        feedback[i] = static_cast<float>(std::pow(10.0, -3.0 * seconds / decaySeconds));
    }
    for (std::size_t i = 0; i < diffusers.size(); ++i) {
        diffusers[i].line.buffer.assign(DIFFUSER_LENGTHS[i], 0.0f);
        diffusers[i].gain = 0.6f;
    }
}

void Reverb::Process(float input, float& wetLeft, float& wetRight) {
    float x = input;
    for (Allpass& stage : diffusers) {
        const float delayed = stage.line.Read();
        const float v = x + stage.gain * delayed;
        stage.line.Write(v);
        x = delayed - stage.gain * v;
    }

    std::array<float, LINES> outputs{};
    float sum = 0.0f;
    for (std::size_t i = 0; i < LINES; ++i) {
        // A one-pole low pass in every line: high frequencies die sooner, like in a real room.
        damped[i] = (1.0f - dampingCoefficient) * lines[i].Read() + dampingCoefficient * damped[i];
        outputs[i] = damped[i] * feedback[i];
        sum += outputs[i];
    }
    const float householder = 2.0f / static_cast<float>(LINES) * sum;
    wetLeft = 0.0f;
    wetRight = 0.0f;
    for (std::size_t i = 0; i < LINES; ++i) {
        lines[i].Write(outputs[i] - householder + x);
        if (i % 2 == 0) {
            wetLeft += outputs[i];
        } else {
            wetRight += outputs[i];
        }
    }
    wetLeft *= 0.35f;
    wetRight *= 0.35f;
}

StereoSignal ReverbLoop(const Signal& send, double decaySeconds, double dampingHz) {
    Reverb reverb(decaySeconds, dampingHz);
    StereoSignal wet{Signal(send.size(), 0.0f), Signal(send.size(), 0.0f)};
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < send.size(); ++i) reverb.Process(send[i], wet.left[i], wet.right[i]);
    }
    return wet;
}

}  // namespace hexfill::synth
