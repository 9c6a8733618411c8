/*
 * Measures how loud a sound seems and scales it to a wanted level. Each sample is filtered and
 * squared, then a sliding window finds the loudest stretch.
 */
#include "synth/loudness.h"

#include <algorithm>
#include <cmath>

#include "synth/biquad_filter.h"

namespace hexfill::synth {

double ShortTermLoudness(const Signal& signal) {
    BiquadFilter shelf = BiquadFilter::HighShelf(1500.0, 4.0);
    BiquadFilter rumble = BiquadFilter::HighPass(38.0, 0.5);
    std::vector<double> energy(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double w = rumble.Process(shelf.Process(signal[i]));
        energy[i] = w * w;
    }
    const std::size_t window = SamplesFor(0.1);
    const std::size_t hop = SamplesFor(0.01);
    double loudest = 0.0;
    for (std::size_t start = 0;; start += hop) {
        double sum = 0.0;
        for (std::size_t i = start; i < std::min(start + window, energy.size()); ++i) sum += energy[i];
        // Dividing by the full window even at the end counts missing samples as silence.
        loudest = std::max(loudest, sum / static_cast<double>(window));
        if (start + window >= energy.size()) break;
    }
    // The floor keeps the logarithm finite: pure silence or an empty signal reads -200 dB.
    return 10.0 * std::log10(std::max(loudest, 1e-20));
}

void NormaliseLoudness(Signal& signal, double targetDb) {
    Scale(signal, static_cast<float>(DbToGain(targetDb - ShortTermLoudness(signal))));
}

}  // namespace hexfill::synth
