#include "platform/engine/audio/audio_file_length.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace engine {
namespace {

// An Ogg stream's last page is at most 64 KiB and a bit; its first page holds the Vorbis
// identification header within its first 58 bytes. WAV headers sit at the start, before the data.
constexpr std::size_t HEAD_BYTES = 4096;
constexpr std::size_t TAIL_BYTES = 65536 + 4096;

uint64_t Le(std::string_view bytes, std::size_t at, int width) {
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return value;
}

std::string ReadAt(std::ifstream& in, std::streamoff offset, std::size_t count) {
    std::string bytes(count, '\0');
    in.clear();
    in.seekg(offset);
    in.read(bytes.data(), std::streamsize(count));
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

}  // namespace

std::optional<float> WavLength(std::string_view start) {
    if (start.size() < 12 || start.substr(0, 4) != "RIFF" || start.substr(8, 4) != "WAVE")
        return std::nullopt;
    uint64_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= start.size();) {
        const std::string_view id = start.substr(at, 4);
        const uint64_t size = Le(start, at + 4, 4);
        if (id == "fmt ") {
            if (size < 16 || at + 8 + 16 > start.size()) return std::nullopt;
            byteRate = Le(start, at + 8 + 8, 4);
        } else if (id == "data") {
            if (byteRate == 0) return std::nullopt;
            return float(double(size) / double(byteRate));
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// The first page carries the identification header ("\x01vorbis", version, channels, rate); the
// granule position of the last page that ends a packet is the number of samples in the stream.
std::optional<float> OggVorbisLength(std::string_view start, std::string_view end) {
    constexpr std::size_t PAGE_HEADER = 27;
    if (start.size() < PAGE_HEADER || start.substr(0, 4) != "OggS") return std::nullopt;
    const std::size_t segments = static_cast<unsigned char>(start[26]);
    const std::size_t packet = PAGE_HEADER + segments;
    if (start.size() < packet + 16 || start.substr(packet, 7) != std::string_view("\x01vorbis", 7))
        return std::nullopt;
    const uint64_t serial = Le(start, 14, 4);
    const uint64_t rate = Le(start, packet + 12, 4);
    if (rate == 0) return std::nullopt;
    for (std::size_t at = end.size() >= PAGE_HEADER ? end.size() - PAGE_HEADER + 1 : 0; at-- > 0;) {
        if (end.substr(at, 4) != "OggS" || at + PAGE_HEADER > end.size()) continue;
        const uint64_t granule = Le(end, at + 6, 8);
        if (Le(end, at + 14, 4) != serial || granule == ~uint64_t(0)) continue;
        return float(double(granule) / double(rate));
    }
    return std::nullopt;
}

std::optional<float> AudioFileLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return std::nullopt;
    const std::string start = ReadAt(in, 0, HEAD_BYTES);
    if (start.starts_with("RIFF")) return WavLength(start);
    const std::streamoff tailFrom = size > std::streamoff(TAIL_BYTES) ? size - std::streamoff(TAIL_BYTES) : 0;
    return OggVorbisLength(start, ReadAt(in, tailFrom, TAIL_BYTES));
}

}  // namespace engine
