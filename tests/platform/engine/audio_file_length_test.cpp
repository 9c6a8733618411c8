// A clip's length comes from its file's headers, so it is known before any sound device opens.
#include "platform/engine/audio/audio_file_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using engine::OggVorbisLength;
using engine::WavLength;

std::string Le(uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xff));
    return out;
}

std::string Wav(uint32_t byteRate, uint32_t dataBytes, const std::string& extraChunk = "") {
    std::string fmt = Le(1, 2) + Le(2, 2) + Le(byteRate / 4, 4) + Le(byteRate, 4) + Le(4, 2) + Le(16, 2);
    return "RIFF" + Le(36 + dataBytes, 4) + "WAVE" + "fmt " + Le(16, 4) + fmt + extraChunk + "data" +
           Le(dataBytes, 4);
}

// One Ogg page: header, a segment table of one segment and the body.
std::string OggPage(uint64_t granule, uint32_t serial, const std::string& body) {
    return "OggS" + std::string(1, '\0') + std::string(1, '\0') + Le(granule, 8) + Le(serial, 4) + Le(0, 4) +
           Le(0, 4) + std::string(1, '\1') + std::string(1, char(body.size())) + body;
}

std::string VorbisIdentification(uint32_t rate) {
    return std::string("\x01vorbis", 7) + Le(0, 4) + std::string(1, '\2') + Le(rate, 4) +
           std::string(13, '\0');
}

TEST(AudioFileLength, WavLengthIsItsDataOverItsByteRate) {
    EXPECT_FLOAT_EQ(*WavLength(Wav(176400, 176400 * 3)), 3.0f);
    // Chunks before the data (a list of tags, an odd-sized one padded) are stepped over.
    EXPECT_FLOAT_EQ(*WavLength(Wav(88200, 44100, "LIST" + Le(3, 4) + "abc" + std::string(1, '\0'))), 0.5f);
    EXPECT_FALSE(WavLength("RIFF....WAVX"));
    EXPECT_FALSE(WavLength(Wav(176400, 100).substr(0, 30)));  // cut inside the format
    EXPECT_FALSE(WavLength(Wav(0, 100)));
}

TEST(AudioFileLength, OggVorbisLengthIsTheLastGranuleOverTheRate) {
    const std::string first = OggPage(0, 7, VorbisIdentification(44100));
    const std::string tail = OggPage(44100 * 2, 7, "audio") + OggPage(44100 * 5 / 2, 7, "audio") +
                             OggPage(~uint64_t(0), 7, "no packet ends here") + OggPage(999999999, 8, "other");
    EXPECT_FLOAT_EQ(*OggVorbisLength(first, tail), 2.5f);
    EXPECT_FALSE(OggVorbisLength(OggPage(0, 7, "not vorbis at all, no"), tail));
    EXPECT_FALSE(OggVorbisLength(first, "no pages here"));
    EXPECT_FALSE(OggVorbisLength(OggPage(0, 7, VorbisIdentification(0)), tail));
}

}  // namespace
