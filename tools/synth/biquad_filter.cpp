/*
 * Turns a shape, a frequency and a q into five coefficients and runs samples through them one at a
 * time. The named constructors and Retune all go through Design, which writes only the
 * coefficients, while Process alone moves the four remembered samples. A filter therefore belongs
 * to one stream, whose samples must arrive in order.
 */
#include "synth/biquad_filter.h"

#include <algorithm>
#include <cmath>

#include "synth/signal.h"

namespace hexfill::synth {

BiquadFilter BiquadFilter::LowPass(double cutoffHz, double q) {
    return {Shape::LowPass, cutoffHz, q, 0.0};
}
BiquadFilter BiquadFilter::HighPass(double cutoffHz, double q) {
    return {Shape::HighPass, cutoffHz, q, 0.0};
}
BiquadFilter BiquadFilter::BandPass(double centreHz, double q) {
    return {Shape::BandPass, centreHz, q, 0.0};
}
BiquadFilter BiquadFilter::HighShelf(double cornerHz, double gainDb, double q) {
    return {Shape::HighShelf, cornerHz, q, gainDb};
}

BiquadFilter::BiquadFilter(Shape shape_, double frequencyHz, double q_, double gainDb_)
    : shape(shape_), q(q_), gainDb(gainDb_) {
    Design(frequencyHz);
}

void BiquadFilter::Retune(double frequencyHz) {
    Design(frequencyHz);
}

void BiquadFilter::Design(double frequencyHz) {
    // Keeps the corner above zero and below half the sample rate, past which sin(w0) turns
    // negative and the feedback would grow without end.
    const double f = std::clamp(frequencyHz, 10.0, 0.45 * SAMPLE_RATE);
    const double w0 = 2.0 * PI * f / SAMPLE_RATE;
    const double cosW = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    double n0 = 1.0, n1 = 0.0, n2 = 0.0, d0 = 1.0, d1 = 0.0, d2 = 0.0;
    switch (shape) {
        case Shape::LowPass:
            n0 = (1.0 - cosW) / 2.0, n1 = 1.0 - cosW, n2 = (1.0 - cosW) / 2.0;
            d0 = 1.0 + alpha, d1 = -2.0 * cosW, d2 = 1.0 - alpha;
            break;
        case Shape::HighPass:
            n0 = (1.0 + cosW) / 2.0, n1 = -(1.0 + cosW), n2 = (1.0 + cosW) / 2.0;
            d0 = 1.0 + alpha, d1 = -2.0 * cosW, d2 = 1.0 - alpha;
            break;
        case Shape::BandPass:  // unity gain at the centre
            n0 = alpha, n1 = 0.0, n2 = -alpha;
            d0 = 1.0 + alpha, d1 = -2.0 * cosW, d2 = 1.0 - alpha;
            break;
        case Shape::HighShelf: {
            // Divided by 40 and not 20 because the top of the shelf has a gain of a * a: 20 dB
            // gives a = 3.16 and a gain of 10.
            const double a = std::pow(10.0, gainDb / 40.0);
            const double s = 2.0 * std::sqrt(a) * alpha;
            n0 = a * ((a + 1.0) + (a - 1.0) * cosW + s);
            n1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW);
            n2 = a * ((a + 1.0) + (a - 1.0) * cosW - s);
            d0 = (a + 1.0) - (a - 1.0) * cosW + s;
            d1 = 2.0 * ((a - 1.0) - (a + 1.0) * cosW);
            d2 = (a + 1.0) - (a - 1.0) * cosW - s;
            break;
        }
    }
    // Scaling by d0 makes the leading feedback coefficient 1, so Process needs no division.
    b0 = n0 / d0, b1 = n1 / d0, b2 = n2 / d0, a1 = d1 / d0, a2 = d2 / d0;
}

float BiquadFilter::Process(float x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value of each pair is overwritten first; the other order would lose it.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return static_cast<float>(y);
}

}  // namespace hexfill::synth
