#pragma once

#include <span>

#include "synth/signal.h"

namespace hexfill::synth {

// One mode of a struck body: its frequency as a multiple of the note, its level and how fast it dies.
struct Partial {
    double ratio;
    double gain;
    double decayTau;
};

// Mode sets. Wood (a marimba bar tuned to 1:4 with a high knock) and glass (the free-bar ratios of a
// glockenspiel-like rod) give the game its wooden and glassy colours.
inline constexpr Partial WOOD[] = {{1.0, 1.0, 0.30}, {3.93, 0.22, 0.05}, {9.2, 0.05, 0.012}};
inline constexpr Partial GLASS[] = {{1.0, 1.0, 0.55}, {2.756, 0.28, 0.20}, {5.404, 0.09, 0.08}};
inline constexpr Partial BELL[] = {{1.0, 1.0, 0.9}, {2.0, 0.22, 0.45}, {3.0, 0.07, 0.2}, {4.17, 0.04, 0.1}};

struct Strike {
    double frequencyHz;
    double attackSeconds = 0.002;
    double lengthSeconds = 1.0;  // rendered length; the end is faded to silence
    double decayScale = 1.0;     // multiplies every partial's decay time
    double bend = 0.0;           // start at (1 + bend) times the pitch ...
    double bendTau = 0.01;       // ... and settle on it with this time constant
    double vibratoDepth = 0.0;   // fraction of the pitch
    double vibratoHz = 5.0;
};

// A struck or plucked tone: a sum of sine partials, each with its own exponential decay.
Signal RenderStrike(const Strike& strike, std::span<const Partial> partials);

// Warm pad note: detuned band-limited saws under a low pass, slow swell, long release.
Signal RenderPadNote(double frequencyHz, double gateSeconds, double cutoffHz);

// Round bass: a sine with a little second and third harmonic so small speakers still show the line.
Signal RenderBassNote(double frequencyHz, double gateSeconds);

// A soft shaker tick: high-passed noise with a short decay.
Signal RenderShaker(unsigned seed);

// Filtered noise whose band sweeps exponentially from `fromHz` to `toHz`.
Signal RenderNoiseSweep(double seconds, double fromHz, double toHz, double q, unsigned seed);

}  // namespace hexfill::synth
