#pragma once

namespace hexfill::synth {

// Attack, decay, sustain, release with a smooth (raised-cosine) attack and exponential decay and release,
// the way struck and bowed things fade in nature. Evaluated by time, so a note renders without state.
class Envelope {
  public:
    Envelope(double attackSeconds, double decayTau, double sustainLevel, double releaseTau);

    // Level at `t` seconds after the note starts, for a note held for `gateSeconds`.
    double At(double t, double gateSeconds) const;
    // How long after the gate closes until the level has fallen below -80 dB.
    double Tail() const;

  private:
    double HeldAt(double t) const;

    double attack;
    double decayTau;
    double sustain;
    double releaseTau;
};

}  // namespace hexfill::synth
