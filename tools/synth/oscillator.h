#pragma once

namespace hexfill::synth {

enum class Waveform { Sine, Triangle, Saw, Square };

// A phase-accumulating oscillator. The saw and square are band-limited with PolyBLEP corrections at
// their jumps, so high notes do not fold back as harsh aliases.
class Oscillator {
  public:
    explicit Oscillator(Waveform waveform, double startPhase = 0.0);

    // One sample at `frequencyHz`; the frequency may change from sample to sample (glides, vibrato).
    float Next(double frequencyHz);

  private:
    Waveform waveform;
    double phase;  // in cycles, [0, 1)
};

}  // namespace hexfill::synth
