#include "synth/oscillator.h"

#include <cmath>

#include "synth/signal.h"

namespace hexfill::synth {

namespace {

// Polynomial correction around a unit step at phase 0, spread over one sample either side.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

Oscillator::Oscillator(Waveform waveform_, double startPhase) : waveform(waveform_), phase(startPhase) {
    phase -= std::floor(phase);
}

float Oscillator::Next(double frequencyHz) {
    const double dt = frequencyHz / SAMPLE_RATE;
    double value = 0.0;
    switch (waveform) {
        case Waveform::Sine:
            value = std::sin(2.0 * PI * phase);
            break;
        case Waveform::Triangle:
            // Its harmonics fall at 12 dB per octave; aliasing stays far below hearing at our pitches.
            value = 4.0 * std::abs(phase - 0.5) - 1.0;
            break;
        case Waveform::Saw:
            value = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
            break;
        case Waveform::Square: {
            double half = phase + 0.5;
            half -= std::floor(half);
            value = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(half, dt);
            break;
        }
    }
    phase += dt;
    phase -= std::floor(phase);
    return static_cast<float>(value);
}

}  // namespace hexfill::synth
