#pragma once

namespace hexfill::synth {

// A second-order IIR section (the usual audio-cookbook shapes), direct form I.
class BiquadFilter {
  public:
    static BiquadFilter LowPass(double cutoffHz, double q = 0.7071);
    static BiquadFilter HighPass(double cutoffHz, double q = 0.7071);
    static BiquadFilter BandPass(double centreHz, double q);
    static BiquadFilter HighShelf(double cornerHz, double gainDb, double q = 0.7071);

    float Process(float x);
    // Moves the corner of a low or band pass while keeping its state, for filter sweeps.
    void Retune(double frequencyHz);

  private:
    enum class Shape { LowPass, HighPass, BandPass, HighShelf };
    BiquadFilter(Shape shape, double frequencyHz, double q, double gainDb);
    void Design(double frequencyHz);

    Shape shape;
    double q;
    double gainDb;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

}  // namespace hexfill::synth
