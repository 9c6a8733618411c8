// Checks the sound files the build renders: the format the game loads, lengths that fit their use,
// headroom, no clicks at the edges or at the music's loop point, even loudness and distinct effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "synth/sound_set.h"

namespace {

namespace fs = std::filesystem;

const fs::path GENERATED = HEXFILL_TEST_GENERATED_ASSETS_DIR;
// Samples are signed 16-bit values, so levels in dB are measured against 32768.
constexpr double FULL_SCALE = 32768.0;
// 10^(-1/20) is about 0.891, which puts the limit near 29204.
const double MINUS_ONE_DB = FULL_SCALE * std::pow(10.0, -1.0 / 20.0);

// A file that can't be opened gives an empty string, which ReadWav reports as not being a WAVE
// file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Just enough of a WAV reader to see what the game's audio loader will see.
struct Wav {
    // The fields stay zero when a file can't be parsed, so the format checks fail instead of
    // reading leftovers.
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::vector<double>> channelSamples;  // per channel, in units of one 16-bit step

    std::size_t Frames() const { return channelSamples.empty() ? 0 : channelSamples[0].size(); }
    // After a failed parse this is 0 / 0, a NaN, and range checks against a NaN fail as well.
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

// Reads a little-endian number from its highest byte down: the bytes 44 AC give AC, then AC44,
// which is 44100. The caller makes sure that at + width lies inside bytes. The cast stops bytes
// above 7F from being sign-extended.
std::uint32_t Le(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Walks the chunks and takes what it knows from "fmt " and "data", stepping over the others.
// Problems are reported as test failures, and the caller still gets a Wav with whatever was read
// until then.
Wav ReadWav(const fs::path& path) {
    const std::string bytes = ReadBytes(path);
    Wav wav;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        ADD_FAILURE() << path << " is not a RIFF WAVE file";
        return wav;
    }
    // The first 12 bytes are "RIFF", a size and "WAVE"; each chunk then needs 8 bytes for its id
    // and size.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = Le(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // Checked before the samples are read, since the size comes from the file and the loops
        // below index by it.
        if (body + size > bytes.size()) {
            ADD_FAILURE() << path << ": chunk " << id << " runs past the end";
            break;
        }
        if (id == "fmt ") {
            wav.format = static_cast<int>(Le(bytes, body, 2));
            wav.channels = static_cast<int>(Le(bytes, body + 2, 2));
            wav.sampleRate = static_cast<int>(Le(bytes, body + 4, 4));
            // The bytes from 8 to 13, the byte rate and the block size, are skipped because they
            // follow from the other fields.
            wav.bitsPerSample = static_cast<int>(Le(bytes, body + 14, 2));
        } else if (id == "data" && wav.channels > 0 && wav.bitsPerSample == 16) {
            // Needs the channel count, so "fmt " has to come before "data". A trailing partial
            // frame is dropped by the division.
            const std::size_t frames = size / (2 * static_cast<std::size_t>(wav.channels));
            wav.channelSamples.assign(static_cast<std::size_t>(wav.channels), std::vector<double>(frames));
            for (std::size_t f = 0; f < frames; ++f) {
                for (std::size_t c = 0; c < wav.channelSamples.size(); ++c) {
                    // Samples are interleaved by frame: in stereo, channel 1 of frame 3 is at body
                    // + 2 * (3 * 2 + 1), or 14 bytes in.
                    const auto raw = static_cast<std::uint16_t>(
                        Le(bytes, body + 2 * (f * wav.channelSamples.size() + c), 2));
                    // Going through int16_t restores the sign, so FFFF becomes -1 and not 65535.
                    wav.channelSamples[c][f] = static_cast<std::int16_t>(raw);
                }
            }
        }
        // RIFF pads chunks to an even length without counting the pad byte: a chunk of size 5
        // takes up 6 bytes.
        at = body + size + (size & 1);
    }
    return wav;
}

// The floor keeps the logarithm finite for pure silence, which comes out near -270 dB. Half of
// full scale, 16384, gives about -6 dB.
double ToDb(double level) {
    return 20.0 * std::log10(std::max(level, 1e-9) / FULL_SCALE);
}

// Covers begin up to but not including end, and gives 0 for an empty range instead of dividing by
// zero.
double RmsOf(const std::vector<double>& samples, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(end - begin, 1)));
}

// Loudest 100 ms of a mono sound; shorter sounds count their silence, as the ear does.
double ShortTermDb(const std::vector<double>& samples, int sampleRate) {
    const std::size_t window = static_cast<std::size_t>(sampleRate / 10);
    double loudest = 0.0;
    // At 44100 Hz the window is 4410 samples and moves on by 441. The test for start == 0 gives a
    // sound shorter than one window its single pass.
    for (std::size_t start = 0; start == 0 || start + window <= samples.size(); start += window / 10) {
        double sum = 0.0;
        for (std::size_t i = start; i < std::min(start + window, samples.size()); ++i)
            sum += samples[i] * samples[i];
        // Divides by the full window even when fewer samples were summed: a steady 50 ms tone
        // reads about 3 dB lower than the same tone held for 100 ms.
        loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(window)));
    }
    return ToDb(loudest);
}

// The root-mean-square frequency of a sound, from the ratio of its slope's energy to its own: a
// single number for how bright it is.
double BrightnessHz(const std::vector<double>& samples, int sampleRate) {
    double energy = 0.0, slope = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        energy += samples[i] * samples[i];
        slope += (samples[i] - samples[i - 1]) * (samples[i] - samples[i - 1]);
    }
    // For a sine of frequency f, slope / energy is close to 4 * sin²(pi * f / rate), and this line
    // solves that for f. At a quarter of the rate the ratio is 2, the arcsine of 0.707 is pi / 4,
    // and 11025 Hz comes out at 44100. The min keeps the argument within what asin accepts.
    return sampleRate / std::numbers::pi * std::asin(std::min(1.0, std::sqrt(slope / energy) / 2.0));
}

// The name is relative to GENERATED and is also compared with the names the synth reports; both
// length limits are inclusive.
struct Expected {
    const char* name;
    int channels;
    double minSeconds;
    double maxSeconds;
};

// The landing sound repeats every 0.1 s while a solved board fades, so it must be over by then.
const Expected FILES[] = {
    {"sounds/select.wav", 1, 0.08, 0.13},   {"sounds/on_board.wav", 1, 0.03, 0.1},
    {"sounds/on_bottom.wav", 1, 0.12, 0.3}, {"sounds/replay.wav", 1, 0.3, 0.5},
    {"sounds/complete.wav", 1, 1.0, 1.6},   {"sounds/button.wav", 1, 0.02, 0.08},
    {"sounds/row_appear.wav", 1, 0.1, 0.2}, {"sounds/music_main.wav", 2, 30.0, 120.0},
};
const char* const MUSIC = "sounds/music_main.wav";

bool IsMusic(const Expected& file) {
    // Compared as a string, since == on two char pointers would compare addresses.
    return std::string(file.name) == MUSIC;
}

TEST(GeneratedSounds, EveryFileIsWrittenInTheGameFormatWithAFittingLength) {
    std::vector<std::string> expectedNames, writtenNames;
    for (const Expected& file : FILES) expectedNames.emplace_back(file.name);
    for (std::string_view name : hexfill::synth::SoundFileNames()) writtenNames.emplace_back(name);
    // Order counts too, so a sound added to the synth fails here until it has an entry in FILES.
    EXPECT_EQ(writtenNames, expectedNames);

    for (const Expected& file : FILES) {
        SCOPED_TRACE(file.name);
        const Wav wav = ReadWav(GENERATED / file.name);
        // Format 1 is plain integer PCM.
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.bitsPerSample, 16);
        EXPECT_EQ(wav.sampleRate, 44100);
        EXPECT_EQ(wav.channels, file.channels);
        EXPECT_GE(wav.Seconds(), file.minSeconds);
        EXPECT_LE(wav.Seconds(), file.maxSeconds);
    }
}

TEST(GeneratedSounds, EverySoundKeepsHeadroomAndEffectsStartAndEndOnSilence) {
    for (const Expected& file : FILES) {
        SCOPED_TRACE(file.name);
        const Wav wav = ReadWav(GENERATED / file.name);
        // Has to be an ASSERT: front() and back() below are undefined on an empty channel.
        ASSERT_GT(wav.Frames(), 0u);
        for (const std::vector<double>& channel : wav.channelSamples) {
            double peak = 0.0;
            for (double s : channel) peak = std::max(peak, std::abs(s));
            EXPECT_LE(peak, MINUS_ONE_DB) << "peak " << ToDb(peak) << " dBFS";
            // A tenth of full scale is -20 dB; this catches a render that came out empty or far
            // too quiet.
            EXPECT_GT(peak, FULL_SCALE / 10.0) << "nearly silent";
            // The music has no silent edges to check, because it runs on across its loop point.
            if (IsMusic(file)) continue;
            // A jump from or to a non-zero sample is a click when the sound starts or is cut off.
            EXPECT_LE(std::abs(channel.front()), 8.0);
            // Eight steps of 32768 are about -72 dB.
            EXPECT_LE(std::abs(channel.back()), 8.0);
        }
    }
}

TEST(GeneratedSounds, MusicLoopsWithoutAClickOrAGap) {
    const Wav wav = ReadWav(GENERATED / MUSIC);
    // More than a second of sound also keeps the indexes below, up to a quarter of a second from
    // either end, inside the channel.
    ASSERT_GT(wav.Frames(), 44100u);
    const std::size_t n = wav.Frames();
    const std::size_t near = 64;
    const std::size_t quarterSecond = static_cast<std::size_t>(wav.sampleRate / 4);
    for (const std::vector<double>& x : wav.channelSamples) {
        // The step across the loop point must look like its neighbours on either side.
        double neighbours = 0.0;
        for (std::size_t i = 1; i < near; ++i) {
            // Takes the largest of the 63 steps after the start and the 63 before the end.
            neighbours = std::max({neighbours, std::abs(x[i] - x[i - 1]), std::abs(x[n - i] - x[n - i - 1])});
        }
        // x[n - 1] to x[0] is the step a player makes when it loops. With a largest neighbour of
        // 100 it may be up to 152; the added 2 leaves room for rounding where the music is very
        // quiet.
        EXPECT_LE(std::abs(x[0] - x[n - 1]), 1.5 * neighbours + 2.0);

        // Sound keeps going across the loop point: neither end fades out or in.
        const double overall = ToDb(RmsOf(x, 0, n));
        // 12 dB below the overall level is about a quarter of its amplitude, so normal swells pass
        // and a fade doesn't.
        EXPECT_GT(ToDb(RmsOf(x, n - quarterSecond, n)), overall - 12.0);
        EXPECT_GT(ToDb(RmsOf(x, 0, quarterSecond)), overall - 12.0);
    }
}

TEST(GeneratedSounds, EffectsShareOneLoudnessAndTheMusicSitsBelowThem) {
    std::vector<double> effects;
    for (const Expected& file : FILES) {
        if (IsMusic(file)) continue;
        const Wav wav = ReadWav(GENERATED / file.name);
        ASSERT_EQ(wav.channels, 1) << file.name;
        effects.push_back(ShortTermDb(wav.channelSamples[0], wav.sampleRate));
        SCOPED_TRACE(file.name);
        EXPECT_GT(effects.back(), -24.0);
    }
    const auto [quietest, loudest] = std::minmax_element(effects.begin(), effects.end());
    // Read before the sort below, which moves other values under these two iterators.
    EXPECT_LE(*loudest - *quietest, 7.0);
    std::sort(effects.begin(), effects.end());
    // With seven effects this is index 3, the middle one.
    const double medianEffect = effects[effects.size() / 2];

    const Wav music = ReadWav(GENERATED / MUSIC);
    for (const std::vector<double>& channel : music.channelSamples) {
        // Music is measured over its whole length, unlike the effects, which are rated by their
        // loudest 100 ms.
        const double rms = ToDb(RmsOf(channel, 0, channel.size()));
        EXPECT_GE(rms, -19.0);
        EXPECT_LE(rms, -14.0);
        EXPECT_LT(rms, medianEffect - 1.0);
    }
}

TEST(GeneratedSounds, EffectsDifferFromEachOtherInLengthOrColour) {
    struct Measured {
        const char* name;
        double seconds;
        double brightness;
    };
    std::vector<Measured> effects;
    for (const Expected& file : FILES) {
        if (IsMusic(file)) continue;
        const Wav wav = ReadWav(GENERATED / file.name);
        effects.push_back({file.name, wav.Seconds(), BrightnessHz(wav.channelSamples[0], wav.sampleRate)});
    }
    // A ratio, so it suits seconds and hertz alike: 1000 and 1200 Hz are apart, 1000 and 1100 Hz
    // are not.
    const auto apart = [](double a, double b) { return std::max(a, b) >= 1.15 * std::min(a, b); };
    for (std::size_t i = 0; i < effects.size(); ++i) {
        // Starting at i + 1 compares each pair once and no effect with itself.
        for (std::size_t j = i + 1; j < effects.size(); ++j) {
            EXPECT_TRUE(apart(effects[i].seconds, effects[j].seconds) ||
                        apart(effects[i].brightness, effects[j].brightness))
                << effects[i].name << " (" << effects[i].seconds << " s, " << effects[i].brightness
                << " Hz) and " << effects[j].name << " (" << effects[j].seconds << " s, "
                << effects[j].brightness << " Hz)";
        }
    }
}

TEST(GeneratedSounds, RenderingAgainGivesTheSameBytes) {
    // The clock value gives each run its own directory, so files left by another run can't be
    // compared by mistake.
    const fs::path again =
        fs::temp_directory_path() /
        ("hexfill-synth-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    hexfill::synth::WriteAllSounds(again);
    for (std::string_view name : hexfill::synth::SoundFileNames()) {
        SCOPED_TRACE(std::string(name));
        const std::string first = ReadBytes(GENERATED / name);
        // Two missing files would both read as empty and count as equal.
        EXPECT_FALSE(first.empty());
        // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing whole binary files
        // into the log.
        EXPECT_TRUE(first == ReadBytes(again / name));
    }
    // Reached even after a mismatch, because the checks above are EXPECTs, which don't leave the
    // test.
    fs::remove_all(again);
}

}  // namespace
