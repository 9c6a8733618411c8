/*
 * Computes a note's level from the time alone, with At handing the held part to HeldAt and adding
 * the release.
 */
#include "synth/envelope.h"

#include <cmath>

#include "synth/signal.h"

namespace hexfill::synth {

Envelope::Envelope(double attackSeconds, double decayTau_, double sustainLevel, double releaseTau_)
    : attack(attackSeconds), decayTau(decayTau_), sustain(sustainLevel), releaseTau(releaseTau_) {}

double Envelope::HeldAt(double t) const {
    if (t <= 0.0) return 0.0;
    if (t < attack) return 0.5 - 0.5 * std::cos(PI * t / attack);
    return sustain + (1.0 - sustain) * std::exp(-(t - attack) / decayTau);
}

double Envelope::At(double t, double gateSeconds) const {
    if (t <= gateSeconds) return HeldAt(t);
    // The release starts from the level reached at the gate, so a note let go during its attack
    // doesn't jump.
    return HeldAt(gateSeconds) * std::exp(-(t - gateSeconds) / releaseTau);
}

double Envelope::Tail() const {
    // ln(10000) is about 9.2 time constants.
    return releaseTau * std::log(1.0e4);
}

}  // namespace hexfill::synth
