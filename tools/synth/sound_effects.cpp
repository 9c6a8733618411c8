#include "synth/sound_effects.h"

#include <cmath>

#include "synth/biquad_filter.h"
#include "synth/instruments.h"
#include "synth/loudness.h"
#include "synth/noise.h"
#include "synth/oscillator.h"
#include "synth/reverb.h"

namespace hexfill::synth {

namespace {

// Every effect sits at this short-term loudness; the music is mixed a few dB below it.
constexpr double EFFECT_LOUDNESS_DB = -14.0;

// A very short burst of filtered noise: the contact at the start of a knock or a tap.
Signal Contact(double seconds, double lowHz, double highHz, double tau, unsigned seed) {
    Noise noise(seed);
    BiquadFilter highPass = BiquadFilter::HighPass(lowHz, 0.7);
    BiquadFilter lowPass = BiquadFilter::LowPass(highHz, 0.7);
    Signal out(SamplesFor(seconds), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double rise = 1.0 - std::exp(-t / 0.0003);
        out[i] =
            static_cast<float>(rise * std::exp(-t / tau)) * lowPass.Process(highPass.Process(noise.Next()));
    }
    FadeOut(out, 0.25 * seconds);
    return out;
}

// `trimDb` lets the tiniest, most frequent clicks sit a little under the rest.
Signal Finish(Signal signal, double fadeInSeconds, double fadeOutSeconds, double trimDb = 0.0) {
    FadeIn(signal, fadeInSeconds);
    FadeOut(signal, fadeOutSeconds);
    NormaliseLoudness(signal, EFFECT_LOUDNESS_DB + trimDb);
    SoftLimit(signal, LIMIT_THRESHOLD, LIMIT_CEILING);
    return signal;
}

}  // namespace

Signal MakeSelect() {
    // A light glassy pluck that lifts a little in pitch, like a piece being raised.
    Strike strike{.frequencyHz = MidiToHz(83), .attackSeconds = 0.0015, .lengthSeconds = 0.11};
    strike.decayScale = 0.06;
    strike.bend = -0.05;
    strike.bendTau = 0.012;
    Signal out = RenderStrike(strike, GLASS);
    MixInto(out, Contact(0.012, 2000.0, 5000.0, 0.0015, 11), 0, 0.12f);
    return Finish(out, 0.0005, 0.025);
}

Signal MakeOnBoard() {
    // A soft wooden tock: a low bar whose pitch drops into place as it settles. It is heard again every
    // tenth of a second while a solved board fades, so it is over well inside that.
    Strike strike{.frequencyHz = MidiToHz(72), .attackSeconds = 0.001, .lengthSeconds = 0.085};
    strike.decayScale = 0.1;
    strike.bend = 0.22;
    strike.bendTau = 0.006;
    Signal out = RenderStrike(strike, WOOD);
    Strike body{.frequencyHz = MidiToHz(60), .attackSeconds = 0.002, .lengthSeconds = 0.085};
    body.decayScale = 0.05;
    MixInto(out, RenderStrike(body, WOOD), 0, 0.35f);
    MixInto(out, Contact(0.015, 300.0, 2500.0, 0.0018, 23), 0, 0.3f);
    return Finish(out, 0.0005, 0.03, -1.5);
}

Signal MakeOnBottom() {
    // Softer and lower than the landing, gliding down a fourth as the piece drops back into the tray.
    constexpr Partial ROUND[] = {{1.0, 1.0, 0.09}, {2.0, 0.18, 0.045}, {3.0, 0.05, 0.025}};
    Strike strike{.frequencyHz = MidiToHz(62), .attackSeconds = 0.006, .lengthSeconds = 0.2};
    strike.bend = std::pow(2.0, 5.0 / 12.0) - 1.0;
    strike.bendTau = 0.05;
    Signal out = RenderStrike(strike, ROUND);
    return Finish(out, 0.001, 0.05);
}

Signal MakeReplay() {
    // A quick rewind: a swell of air whose band rises, over a tone that climbs with a tape-like flutter.
    const double seconds = 0.42;
    Signal air = RenderNoiseSweep(seconds, 500.0, 3200.0, 1.6, 37);
    Signal out(SamplesFor(seconds), 0.0f);
    Oscillator tone(Waveform::Triangle);
    Oscillator flutter(Waveform::Sine);
    BiquadFilter soften = BiquadFilter::LowPass(2500.0, 0.6);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(out.size());
        const double swell = x * x * (3.0 - 2.0 * x);
        const double pitch = 330.0 * std::pow(3.0, x * x);
        const double chatter = 0.6 + 0.4 * flutter.Next(16.0 + 20.0 * x);
        const double value = 0.55 * tone.Next(pitch) * chatter + 1.2 * air[i];
        out[i] = static_cast<float>(swell) * soften.Process(static_cast<float>(value));
    }
    return Finish(out, 0.01, 0.06);
}

Signal MakeComplete() {
    // A bright rising chime on the major triad (the music's key), closing on a held octave.
    const double notes[] = {77, 81, 84, 89, 93};
    const double spacing = 0.085;
    Signal dry(SamplesFor(1.4), 0.0f);
    for (std::size_t n = 0; n < std::size(notes); ++n) {
        const bool last = n + 1 == std::size(notes);
        Strike strike{.frequencyHz = MidiToHz(notes[n]), .attackSeconds = 0.003};
        strike.lengthSeconds = 1.4 - spacing * static_cast<double>(n);
        strike.decayScale = last ? 0.5 : 0.3;
        const float gain = last ? 0.9f : 0.55f + 0.06f * static_cast<float>(n);
        MixInto(dry, RenderStrike(strike, BELL), SamplesFor(spacing * static_cast<double>(n)), gain);
    }
    Reverb room(1.1, 6000.0);
    Signal out(dry.size(), 0.0f);
    for (std::size_t i = 0; i < dry.size(); ++i) {
        float left = 0.0f, right = 0.0f;
        room.Process(dry[i], left, right);
        out[i] = dry[i] + 0.35f * (left + right);
    }
    return Finish(out, 0.001, 0.3);
}

Signal MakeButton() {
    // Crisp and tiny: a short glassy tap, bright but with nothing above the ear's comfortable range.
    Strike strike{.frequencyHz = MidiToHz(91), .attackSeconds = 0.0008, .lengthSeconds = 0.045};
    strike.decayScale = 0.018;
    Signal out = RenderStrike(strike, GLASS);
    MixInto(out, Contact(0.01, 1500.0, 6000.0, 0.001, 41), 0, 0.18f);
    return Finish(out, 0.0003, 0.012, -3.0);
}

Signal MakeRowAppear() {
    // An airy puff with a faint high blip riding on it.
    const double seconds = 0.16;
    Signal air = RenderNoiseSweep(seconds, 900.0, 2600.0, 1.0, 53);
    Signal out(air.size(), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(out.size());
        // Swells quickly, lingers, then thins out: peak about a third of the way in.
        const double shape = std::pow(std::sin(PI * std::pow(x, 0.7)), 2.0);
        out[i] = static_cast<float>(shape) * air[i];
    }
    Strike blip{.frequencyHz = MidiToHz(91), .attackSeconds = 0.015, .lengthSeconds = 0.12};
    blip.decayScale = 0.08;
    MixInto(out, RenderStrike(blip, GLASS), SamplesFor(0.02), 0.12f);
    return Finish(out, 0.005, 0.03);
}

}  // namespace hexfill::synth
