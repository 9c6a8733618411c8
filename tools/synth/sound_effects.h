#pragma once

#include "synth/signal.h"

namespace hexfill::synth {

// The game's effects, mono, each starting and ending on silence and normalised to one loudness.
Signal MakeSelect();     // a piece is picked up
Signal MakeOnBoard();    // a piece lands on the board; also ticks through the completion fade
Signal MakeOnBottom();   // a piece goes back to the tray
Signal MakeReplay();     // the level is rewound
Signal MakeComplete();   // the level is solved
Signal MakeButton();     // any button
Signal MakeRowAppear();  // a row of the world list slides in

}  // namespace hexfill::synth
