/*
 * Builds a complete WAV image in memory, then writes it in one go. Both overloads wrap their
 * signals in an array of pointers, one per channel, and share one writer that emits the header and
 * interleaves the samples. Multi-byte values go out low byte first, as RIFF requires, whatever the
 * host's byte order.
 */
#include "synth/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace hexfill::synth {

namespace {

void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

// Scaling by 32767 keeps both ends symmetric: -1 gives -32767, and 0.5 gives 16384 after rounding.
std::int16_t ToPcm(float sample) {
    const double clamped = std::clamp(static_cast<double>(sample), -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0));
}

void Write(const std::filesystem::path& path, std::uint16_t channels, std::size_t frames,
           const Signal* const* sources) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts everything after this field: 100 stereo frames hold 400 data bytes, so 436 here and
    // 444 in the file.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, channels);
    PutU32(out, SAMPLE_RATE);
    PutU32(out, SAMPLE_RATE * channels * 2u);
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::uint16_t c = 0; c < channels; ++c) {
            const Signal& source = *sources[c];
            // A channel shorter than the other is padded with silence.
            PutU16(out, static_cast<std::uint16_t>(ToPcm(i < source.size() ? source[i] : 0.0f)));
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Also catches a failed open, which makes the write fail.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void WriteWav(const std::filesystem::path& path, const Signal& mono) {
    const Signal* sources[] = {&mono};
    Write(path, 1, mono.size(), sources);
}

void WriteWav(const std::filesystem::path& path, const StereoSignal& stereo) {
    const Signal* sources[] = {&stereo.left, &stereo.right};
    Write(path, 2, std::max(stereo.left.size(), stereo.right.size()), sources);
}

}  // namespace hexfill::synth
