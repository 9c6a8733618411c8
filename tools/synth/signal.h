#pragma once

#include <cstddef>
#include <vector>

namespace hexfill::synth {

inline constexpr int SAMPLE_RATE = 44100;
inline constexpr double PI = 3.14159265358979323846;

// A mono stretch of audio in the range [-1, 1] at SAMPLE_RATE.
using Signal = std::vector<float>;

struct StereoSignal {
    Signal left;
    Signal right;
};

std::size_t SamplesFor(double seconds);
double MidiToHz(double note);
double DbToGain(double db);

// Adds `source` into `target` from sample `offset` on, growing `target` when the source runs past its end.
void MixInto(Signal& target, const Signal& source, std::size_t offset, float gain = 1.0f);
// Adds `source` into a loop of fixed length: whatever runs past the end comes back in at the start,
// so a note ringing over the loop point is heard at the top of the next pass.
void MixWrapped(Signal& loop, const Signal& source, std::size_t offset, float gain = 1.0f);
// Equal-power pan: -1 left, 0 centre, +1 right.
void MixPanned(StereoSignal& loop, const Signal& source, std::size_t offset, float gain, float pan);

void Scale(Signal& signal, float gain);
float Peak(const Signal& signal);
double Rms(const Signal& signal);

// Raised-cosine fades, so an effect starts and ends on exact silence.
void FadeIn(Signal& signal, double seconds);
void FadeOut(Signal& signal, double seconds);

// Every file passes through the same soft limiter: untouched up to -2.2 dBFS, never above -1.2 dBFS.
inline constexpr float LIMIT_THRESHOLD = 0.78f;
inline constexpr float LIMIT_CEILING = 0.87f;

// Transparent below `threshold`, then bends smoothly towards `ceiling` (both as linear gains).
void SoftLimit(Signal& signal, float threshold, float ceiling);

}  // namespace hexfill::synth
