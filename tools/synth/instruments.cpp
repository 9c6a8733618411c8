/*
 * Renders single notes and noises into fresh buffers, sample by sample. The struck sound sums
 * decaying sine partials, the pad and bass shape oscillators with an Envelope, and the shaker and
 * sweep filter seeded noise. Pad and bass buffers are made longer than the gate by the envelope's
 * tail, so the release has room to die away. The noise sweep alone gets no closing fade, so its
 * edges are left to the caller.
 */
#include "synth/instruments.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "synth/biquad_filter.h"
#include "synth/envelope.h"
#include "synth/noise.h"
#include "synth/oscillator.h"

namespace hexfill::synth {

Signal RenderStrike(const Strike& strike, std::span<const Partial> partials) {
    Signal out(SamplesFor(strike.lengthSeconds), 0.0f);
    std::vector<double> phases(partials.size(), 0.0);
    Oscillator vibrato(Waveform::Sine);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // The pitch starts at (1 + bend) times the frequency and settles towards it with bendTau,
        // while the vibrato swings around that curve.
        const double pitch = strike.frequencyHz * (1.0 + strike.bend * std::exp(-t / strike.bendTau)) *
                             (1.0 + strike.vibratoDepth * vibrato.Next(strike.vibratoHz));
        // An attack of 0 takes the second branch at once and never divides by zero.
        const double attack =
            t < strike.attackSeconds ? 0.5 - 0.5 * std::cos(PI * t / strike.attackSeconds) : 1.0;
        double value = 0.0;
        for (std::size_t p = 0; p < partials.size(); ++p) {
            const double f = pitch * partials[p].ratio;
            const double tau = partials[p].decayTau * strike.decayScale;
            // Skip partials above the band limit, and those that have died away below -100 dB.
            if (f >= 0.45 * SAMPLE_RATE || t > tau * 11.5) continue;
            value += partials[p].gain * std::exp(-t / tau) * std::sin(2.0 * PI * phases[p]);
            // The phase is summed up step by step because the pitch moves; computing it as f * t
            // would make it jump with each change. Wrapping to below 1 keeps it precise in long
            // sounds.
            phases[p] += f / SAMPLE_RATE;
            phases[p] -= std::floor(phases[p]);
        }
        out[i] = static_cast<float>(attack * value);
    }
    // Short strikes fade over a quarter of their length: 0.08 s gives 0.02 s.
    FadeOut(out, std::min(0.03, 0.25 * strike.lengthSeconds));
    return out;
}

Signal RenderPadNote(double frequencyHz, double gateSeconds, double cutoffHz) {
    const Envelope envelope(0.9, 1.5, 0.75, 0.55);
    // The tail is 0.55 * 9.2, so about 5 s follow the gate.
    Signal out(SamplesFor(gateSeconds + envelope.Tail()), 0.0f);
    // Three voices a few cents apart beat slowly against each other: the gentle chorus of a pad.
    Oscillator voices[] = {Oscillator(Waveform::Saw, 0.0), Oscillator(Waveform::Saw, 0.37),
                           Oscillator(Waveform::Triangle, 0.71)};
    // 1200 cents make an octave, so these are 6 cents down, 7 cents up and the exact pitch.
    const double detune[] = {std::pow(2.0, -6.0 / 1200.0), std::pow(2.0, 7.0 / 1200.0), 1.0};
    const float mix[] = {0.35f, 0.35f, 0.6f};
    BiquadFilter lowPass = BiquadFilter::LowPass(cutoffHz, 0.6);
    BiquadFilter smooth = BiquadFilter::LowPass(cutoffHz * 1.6, 0.5);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        float value = 0.0f;
        for (int v = 0; v < 3; ++v) value += mix[v] * voices[v].Next(frequencyHz * detune[v]);
        out[i] = static_cast<float>(envelope.At(t, gateSeconds)) * smooth.Process(lowPass.Process(value));
    }
    FadeOut(out, 0.05);
    return out;
}

Signal RenderBassNote(double frequencyHz, double gateSeconds) {
    const Envelope envelope(0.012, 0.35, 0.65, 0.09);
    Signal out(SamplesFor(gateSeconds + envelope.Tail()), 0.0f);
    Oscillator first(Waveform::Sine), second(Waveform::Sine), third(Waveform::Sine);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const float tone = first.Next(frequencyHz) + 0.3f * second.Next(2.0 * frequencyHz) +
                           0.08f * third.Next(3.0 * frequencyHz);
        out[i] = static_cast<float>(envelope.At(t, gateSeconds)) * tone;
    }
    FadeOut(out, 0.02);
    return out;
}

Signal RenderShaker(unsigned seed) {
    Noise noise(seed);
    BiquadFilter highPass = BiquadFilter::HighPass(5500.0, 0.7);
    BiquadFilter lowPass = BiquadFilter::LowPass(11000.0, 0.7);
    const Envelope envelope(0.004, 0.018, 0.0, 0.01);
    Signal out(SamplesFor(0.09), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // The gate of 1 s outlasts the 0.09 s buffer, so the release is never reached and the
        // decay towards 0 shapes the sound.
        out[i] = static_cast<float>(envelope.At(t, 1.0)) * lowPass.Process(highPass.Process(noise.Next()));
    }
    FadeOut(out, 0.02);
    return out;
}

Signal RenderNoiseSweep(double seconds, double fromHz, double toHz, double q, unsigned seed) {
    Noise noise(seed);
    BiquadFilter band = BiquadFilter::BandPass(fromHz, q);
    // A band pass alone leaves a hiss far above the band; a low pass keeps the air soft.
    BiquadFilter ceiling = BiquadFilter::LowPass(1.5 * std::max(fromHz, toHz), 0.7);
    Signal out(SamplesFor(seconds), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(out.size());
        // Moves by equal ratios, as pitch is heard: from 200 to 800 Hz the halfway point is 400.
        // Both ends must be above zero. Retuning every 32 samples saves most of the coefficient
        // work.
        if (i % 32 == 0) band.Retune(fromHz * std::pow(toHz / fromHz, x));
        out[i] = ceiling.Process(band.Process(noise.Next()));
    }
    return out;
}

}  // namespace hexfill::synth
