#pragma once

#include "synth/signal.h"

namespace hexfill::synth {

// Short-term loudness in dB: the loudest 100 ms of the signal after the usual broadcast "K" weighting
// (a gentle lift above 1.5 kHz, a cut of rumble). Short sounds average over silence, the way the ear
// integrates them, so a click and a chime normalised to the same value sound about equally loud.
double ShortTermLoudness(const Signal& signal);

// Scales `signal` to `targetDb` short-term loudness.
void NormaliseLoudness(Signal& signal, double targetDb);

}  // namespace hexfill::synth
