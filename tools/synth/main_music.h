#pragma once

#include "synth/signal.h"

namespace hexfill::synth {

// The main theme: 32 bars in F major at 90 beats per minute (about 85 s), pads, a wooden arpeggio, a
// glassy lead and a soft bass. Notes that ring past the end come back in at the start, and the reverb
// runs round the loop twice, so the track loops without a seam.
StereoSignal MakeMainMusic();

}  // namespace hexfill::synth
