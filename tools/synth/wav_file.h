#pragma once

#include <filesystem>

#include "synth/signal.h"

namespace hexfill::synth {

// Writes 16-bit PCM WAV at SAMPLE_RATE. Samples are clamped to [-1, 1] and rounded.
void WriteWav(const std::filesystem::path& path, const Signal& mono);
void WriteWav(const std::filesystem::path& path, const StereoSignal& stereo);

}  // namespace hexfill::synth
