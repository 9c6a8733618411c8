/*
 * Basic operations on sample buffers: unit conversion, mixing, measuring, fading and limiting.
 * They keep no state between calls, and those that change a signal do so in place.
 */
#include "synth/signal.h"

#include <algorithm>
#include <cmath>

namespace hexfill::synth {

std::size_t SamplesFor(double seconds) {
    // Rounds to the nearest sample and treats negative times as zero: 0.1 s gives 4410.
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * SAMPLE_RATE));
}

double MidiToHz(double note) {
    // Note 69 is 440 Hz and twelve steps double it, so 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double DbToGain(double db) {
    // Amplitude rather than power: 20 dB is a factor of 10.
    return std::pow(10.0, db / 20.0);
}

void MixInto(Signal& target, const Signal& source, std::size_t offset, float gain) {
    if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i) target[offset + i] += gain * source[i];
}

void MixWrapped(Signal& loop, const Signal& source, std::size_t offset, float gain) {
    if (loop.empty()) return;
    const std::size_t n = loop.size();
    // Wrapping each index lets a source longer than the loop go round several times, adding to
    // itself.
    for (std::size_t i = 0; i < source.size(); ++i) loop[(offset + i) % n] += gain * source[i];
}

void MixPanned(StereoSignal& loop, const Signal& source, std::size_t offset, float gain, float pan) {
    // Maps pan to 0 to 90 degrees. The centre gives both sides about 0.707, whose squares sum to
    // 1.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * PI / 4.0;
    MixWrapped(loop.left, source, offset, gain * static_cast<float>(std::cos(angle)));
    MixWrapped(loop.right, source, offset, gain * static_cast<float>(std::sin(angle)));
}

void Scale(Signal& signal, float gain) {
    for (float& s : signal) s *= gain;
}

float Peak(const Signal& signal) {
    float peak = 0.0f;
    for (float s : signal) peak = std::max(peak, std::abs(s));
    return peak;
}

double Rms(const Signal& signal) {
    if (signal.empty()) return 0.0;
    double sum = 0.0;
    for (float s : signal) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(signal.size()));
}

void FadeIn(Signal& signal, double seconds) {
    const std::size_t n = std::min(signal.size(), SamplesFor(seconds));
    for (std::size_t i = 0; i < n; ++i) {
        // Starts at exactly 0 and approaches 1, which the first sample after the fade takes over.
        signal[i] *=
            static_cast<float>(0.5 - 0.5 * std::cos(PI * static_cast<double>(i) / static_cast<double>(n)));
    }
}

void FadeOut(Signal& signal, double seconds) {
    const std::size_t n = std::min(signal.size(), SamplesFor(seconds));
    if (n == 0) return;
    // The last sample lands on zero exactly.
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n - 1 > 0 ? n - 1 : 1);
        signal[signal.size() - n + i] *= static_cast<float>(0.5 + 0.5 * std::cos(PI * x));
    }
}

void SoftLimit(Signal& signal, float threshold, float ceiling) {
    // The ceiling must lie above the threshold, because this difference is a divisor below.
    const float room = ceiling - threshold;
    for (float& s : signal) {
        const float magnitude = std::abs(s);
        if (magnitude <= threshold) continue;
        // The curve leaves the threshold with slope 1, so there is no corner. With limits 0.78 and
        // 0.87, a sample of 1.0 becomes about 0.869.
        const float bent = threshold + room * std::tanh((magnitude - threshold) / room);
        s = std::copysign(bent, s);
    }
}

}  // namespace hexfill::synth
