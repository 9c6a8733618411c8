#include "platform/sdl/sdl_audio_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "platform/engine/objects/log.h"
#include "platform/sdl/sdl_test_support.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Waits (in real time: the dummy driver consumes sound at the speed of a device) until the
// condition holds or two seconds pass.
template <typename F>
bool Eventually(F condition) {
    for (int i = 0; i < 200; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// What the device plays with SDL's "disk" driver, which writes it to a file instead of a sound
// card: the backend asks for 16-bit stereo at 44.1 kHz and the disk driver takes it as asked.
constexpr int RATE = 44100;

std::vector<int16_t> ReadSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

// A stereo clip at the device's rate, so that what it adds to the mix is its samples exactly: the
// left sample of frame k is left(k), the right one its negative.
template <typename F>
void WriteStereo(const std::string& file, size_t frames, F left) {
    std::vector<int16_t> samples;
    for (size_t k = 0; k < frames; ++k) {
        samples.push_back(int16_t(left(k)));
        samples.push_back(int16_t(-left(k)));
    }
    sdltest::WriteWavSamples(file, RATE, 2, samples);
}

// Walks the frames of what the device played through phases in their order: every frame must fit
// the phase it is in or one after it. The answer names the first frame that fits none.
struct Phase {
    std::string name;
    std::function<bool(size_t frame, int left)> fits;
    size_t frames = 0;
};

std::string Walk(const std::vector<int16_t>& heard, std::vector<Phase>& phases) {
    size_t at = 0;
    for (size_t i = 0; i + 1 < heard.size(); i += 2) {
        const size_t frame = i / 2;
        if (heard[i + 1] != -heard[i] && !(heard[i] == INT16_MAX && heard[i + 1] == INT16_MIN))
            return "frame " + std::to_string(frame) + ": right " + std::to_string(heard[i + 1]) +
                   " is not the left's negative " + std::to_string(heard[i]);
        size_t next = at;
        while (next < phases.size() && !phases[next].fits(frame, heard[i])) ++next;
        if (next == phases.size())
            return "frame " + std::to_string(frame) + " (" + std::to_string(heard[i]) + ") fits neither " +
                   phases[at].name + " nor what follows it";
        at = next;
        ++phases[at].frames;
    }
    return "";
}

class SdlAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        sdltest::WriteWav(dir_.File("short.wav"), 0.1f);
        sdltest::WriteWav(dir_.File("long.wav"), 2.0f, 44100);
    }
    // Runs `play` on a backend whose device is SDL's disk driver and returns what it played, from
    // its first sound on (the device starts where the first voice starts).
    std::vector<int16_t> HeardFromTheDevice(const std::function<void(SdlAudioBackend&)>& play) {
        const std::string file = dir_.File("heard.raw");
        sdltest::ScopedEnv disk("SDL_AUDIODRIVER", "disk");
        sdltest::ScopedEnv output("SDL_DISKAUDIOFILE", file.c_str());
        {
            SdlAudioBackend audio;
            play(audio);
            EXPECT_TRUE(audio.MixerOpen());
        }
        std::vector<int16_t> heard = ReadSamples(file);
        auto first = std::find_if(heard.begin(), heard.end(), [](int16_t s) { return s != 0; });
        heard.erase(heard.begin(), first - (first - heard.begin()) % 2);
        return heard;
    }
    // The silent driver whatever the machine has: a developer's sound card neither beeps nor
    // changes what the tests see.
    sdltest::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    sdltest::TempDir dir_;
};

TEST_F(SdlAudioBackendTest, LoadsPlaysAndStopsAClip) {
    SdlAudioBackend audio;
    ClipId clip = audio.LoadClip(dir_.File("long.wav"));
    ASSERT_NE(clip, 0u);
    EXPECT_EQ(audio.LoadClip(dir_.File("long.wav")), clip);  // loaded once
    EXPECT_NEAR(audio.ClipLength(clip), 2.0f, 0.01f);
    EXPECT_NEAR(audio.ClipLength(audio.LoadClip(dir_.File("short.wav"))), 0.1f, 0.01f);
    EXPECT_FALSE(audio.MixerOpen());  // loading opens no device

    VoiceId voice = audio.Play(clip, 1, false);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(audio.MixerOpen());
    EXPECT_GE(audio.ChannelOf(voice), 0);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
    EXPECT_TRUE(Log::Texts(LogLevel::Warning).empty());
}

TEST_F(SdlAudioBackendTest, AOneShotEndsByItselfAndALoopDoesNot) {
    SdlAudioBackend audio;
    ClipId clip = audio.LoadClip(dir_.File("short.wav"));
    VoiceId once = audio.Play(clip, 1, false);
    VoiceId looped = audio.Play(clip, 1, true);
    EXPECT_TRUE(Eventually([&] { return !audio.IsPlaying(once); }));
    std::this_thread::sleep_for(300ms);  // three times the clip's length
    EXPECT_TRUE(audio.IsPlaying(looped));
    audio.Stop(looped);
    EXPECT_FALSE(audio.IsPlaying(looped));
}

TEST_F(SdlAudioBackendTest, GainMapsToTheMixerVolumeAndZeroMutes) {
    SdlAudioBackend audio;
    VoiceId voice = audio.Play(audio.LoadClip(dir_.File("long.wav")), 0.5f, true);
    EXPECT_FLOAT_EQ(audio.Gain(voice), 64.f / 128);
    const std::pair<float, float> cases[] = {{0, 0}, {1, 1}, {0.25f, 0.25f}, {3, 1}, {-1, 0}};
    for (auto [gain, expected] : cases) {
        audio.SetGain(voice, gain);
        EXPECT_FLOAT_EQ(audio.Gain(voice), expected) << gain;
    }
    EXPECT_TRUE(audio.IsPlaying(voice));  // muted is still playing
}

TEST_F(SdlAudioBackendTest, AStaleVoiceNeverTouchesTheSoundThatReusedItsChannel) {
    SdlAudioBackend audio;
    ClipId clip = audio.LoadClip(dir_.File("long.wav"));
    VoiceId old = audio.Play(clip, 1, false);
    audio.Stop(old);
    VoiceId fresh = audio.Play(clip, 0.5f, false);
    ASSERT_EQ(audio.ChannelOf(fresh), 0);  // the channel the old voice had
    EXPECT_NE(old, fresh);

    audio.SetGain(old, 0);
    audio.Stop(old);
    EXPECT_FALSE(audio.IsPlaying(old));
    EXPECT_TRUE(audio.IsPlaying(fresh));
    EXPECT_FLOAT_EQ(audio.Gain(fresh), 0.5f);
}

TEST_F(SdlAudioBackendTest, MoreVoicesThanChannelsAllPlay) {
    SdlAudioBackend audio;
    ClipId clip = audio.LoadClip(dir_.File("long.wav"));
    std::set<VoiceId> voices;
    for (int i = 0; i < SdlAudioBackend::CHANNELS + 8; ++i) {
        VoiceId v = audio.Play(clip, 0.1f, true);
        ASSERT_NE(v, 0u);
        voices.insert(v);
    }
    EXPECT_EQ(voices.size(), size_t(SdlAudioBackend::CHANNELS + 8));
    for (VoiceId v : voices) EXPECT_TRUE(audio.IsPlaying(v));
}

TEST_F(SdlAudioBackendTest, UnreadableClipsAndNoneAreHarmless) {
    SdlAudioBackend audio;
    std::ofstream(dir_.File("noise.wav")) << "not a sound at all";
    EXPECT_EQ(audio.LoadClip(dir_.File("missing.wav")), 0u);
    EXPECT_EQ(audio.LoadClip(dir_.File("noise.wav")), 0u);
    EXPECT_EQ(Log::Texts(LogLevel::Error).size(), 2u);
    EXPECT_EQ(audio.Play(0, 1, false), 0u);
    EXPECT_EQ(audio.Play(99, 1, false), 0u);
    EXPECT_EQ(audio.ClipLength(0), 0.f);
    audio.SetGain(0, 1);
    audio.Stop(0);
    audio.Stop(123456);
    EXPECT_FALSE(audio.IsPlaying(0));
    EXPECT_FALSE(audio.IsPlaying(123456));
}

TEST_F(SdlAudioBackendTest, ReadsOggVorbis) {
    const std::string wav = dir_.File("tone.wav"), ogg = dir_.File("tone.ogg");
    sdltest::WriteWav(wav, 0.5f);
    const std::string command = "oggenc -Q -o '" + ogg + "' '" + wav + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "oggenc (vorbis-tools, from scripts/setup) is missing";
    std::vector<int16_t> heard = HeardFromTheDevice([&](SdlAudioBackend& audio) {
        ClipId clip = audio.LoadClip(ogg);
        ASSERT_NE(clip, 0u) << Log::Texts(LogLevel::Error).front();
        EXPECT_NEAR(audio.ClipLength(clip), 0.5f, 0.01f);
        const VoiceId voice = audio.Play(clip, 1, false);
        EXPECT_TRUE(audio.IsPlaying(voice));
        EXPECT_TRUE(Eventually([&] { return !audio.IsPlaying(voice); }));
    });
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty()) << Log::Texts(LogLevel::Error).front();
    // The tone of amplitude 8000, decoded and taken from 22.05 to 44.1 kHz: loud, never clipped, for
    // the half second it lasts.
    int16_t loudest = 0;
    size_t sounding = 0;
    for (size_t i = 0; i < heard.size(); i += 2) {
        loudest = std::max<int16_t>(loudest, int16_t(std::abs(heard[i])));
        if (std::abs(heard[i]) > 2000) ++sounding;
    }
    EXPECT_GT(loudest, 7000);
    EXPECT_LT(loudest, 9000);
    EXPECT_NEAR(double(sounding) / RATE, 0.5 * 0.84, 0.05);  // |sin| is above a quarter 84% of the time
}

TEST_F(SdlAudioBackendTest, WithoutADeviceTheGameRunsSilentlyAndSaysSoOnce) {
    sdltest::ScopedEnv noDriver("SDL_AUDIODRIVER", "hexfill-no-such-driver");
    for (bool silentDriver : {true, false}) {
        SCOPED_TRACE(silentDriver);
        Log::Clear();
        SdlAudioBackend audio(silentDriver);
        EXPECT_FALSE(audio.HasDevice());
        ClipId clip = audio.LoadClip(dir_.File("short.wav"));
        ASSERT_NE(clip, 0u);
        EXPECT_NEAR(audio.ClipLength(clip), 0.1f, 0.01f);
        EXPECT_EQ(audio.LoadClip(dir_.File("missing.wav")), 0u);
        VoiceId music = audio.Play(clip, 0.8f, true);
        VoiceId click = audio.Play(clip, 1, false);
        EXPECT_NE(music, 0u);
        EXPECT_NE(click, 0u);
        EXPECT_TRUE(audio.IsPlaying(music));  // a looping track reads as playing until stopped
        audio.SetGain(music, 0);
        audio.Stop(music);
        EXPECT_FALSE(audio.IsPlaying(music));

        std::vector<LogLine> lines = Log::Lines();
        std::vector<std::string> notes;
        for (const LogLine& l : lines)
            if (l.level != LogLevel::Error) notes.push_back(l.text);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find("without sound"), std::string::npos);
        EXPECT_NE(notes[0].find("hexfill-no-such-driver"), std::string::npos);  // and why
    }
    // The silent fallback does not stick: with a driver that works, sound is back.
    sdltest::ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
    Log::Clear();
    SdlAudioBackend audio;
    audio.Play(audio.LoadClip(dir_.File("short.wav")), 1, false);
    EXPECT_TRUE(audio.MixerOpen());
    EXPECT_TRUE(Log::Texts(LogLevel::Warning).empty());
}

// Sound off plays every click at gain 0: that must not open a device, yet each click lasts as long
// as it would sound, and a muted voice turned up is heard from where it has got to.
TEST_F(SdlAudioBackendTest, SilentVoicesKeepTimeWithoutADeviceAndAreHeardFromWhereTheyAre) {
    SdlAudioBackend audio;
    const ClipId shortClip = audio.LoadClip(dir_.File("short.wav"));
    const ClipId longClip = audio.LoadClip(dir_.File("long.wav"));
    const VoiceId click = audio.Play(shortClip, 0, false);
    const VoiceId loop = audio.Play(longClip, 0, true);
    const VoiceId track = audio.Play(longClip, 0, false);
    ASSERT_NE(click, 0u);
    EXPECT_TRUE(audio.IsPlaying(click));
    EXPECT_TRUE(Eventually([&] { return !audio.IsPlaying(click); }));
    EXPECT_FALSE(audio.MixerOpen());
    EXPECT_EQ(audio.ChannelOf(loop), -1);

    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_TRUE(audio.IsPlaying(track));
    audio.SetGain(track, 1);  // 1.6 s into its 2 s
    EXPECT_TRUE(audio.MixerOpen());
    EXPECT_GE(audio.ChannelOf(track), 0);
    EXPECT_FLOAT_EQ(audio.Gain(track), 1);
    const auto turnedUp = std::chrono::steady_clock::now();
    EXPECT_TRUE(Eventually([&] { return !audio.IsPlaying(track); }));
    EXPECT_LT(std::chrono::steady_clock::now() - turnedUp, 1200ms);  // the rest, not the whole clip
    audio.SetGain(loop, 0.5f);
    EXPECT_GE(audio.ChannelOf(loop), 0);
    std::this_thread::sleep_for(600ms);
    EXPECT_TRUE(audio.IsPlaying(loop));  // a loop picked up part-way goes on looping
}

TEST_F(SdlAudioBackendTest, TheDeviceClosesOnceNothingIsHeardAndSilentVoicesGoOn) {
    SdlAudioBackend audio(true, 0.3);
    const ClipId clip = audio.LoadClip(dir_.File("short.wav"));
    EXPECT_EQ(audio.CloseWhenQuiet(), SdlAudioBackend::FOREVER);  // nothing open
    const VoiceId loop = audio.Play(clip, 1, true);
    EXPECT_EQ(audio.CloseWhenQuiet(), SdlAudioBackend::FOREVER);  // a loop is heard until stopped
    audio.SetGain(loop, 0);
    const VoiceId click = audio.Play(clip, 1, false);
    const double first = audio.CloseWhenQuiet();
    EXPECT_GT(first, 0.3);  // the click's rest and then the quiet time
    EXPECT_LT(first, 0.41);
    EXPECT_TRUE(audio.MixerOpen());
    EXPECT_TRUE(Eventually([&] { return !audio.IsPlaying(click); }));
    EXPECT_TRUE(Eventually([&] {
        audio.CloseWhenQuiet();
        return !audio.MixerOpen();
    }));
    EXPECT_TRUE(audio.IsPlaying(loop));  // on the clock now
    EXPECT_EQ(audio.ChannelOf(loop), -1);
    audio.SetGain(loop, 1);
    EXPECT_TRUE(audio.MixerOpen());
    EXPECT_GE(audio.ChannelOf(loop), 0);
    audio.Stop(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
}

// Music plays from its file on the mixer's music stream; the stream holds one track at a time.
TEST_F(SdlAudioBackendTest, AStreamedClipPlaysOnTheMusicStreamAndTheNextOneEndsIt) {
    SdlAudioBackend audio;
    const ClipId first = audio.LoadClip(dir_.File("long.wav"), ClipLoading::Streamed);
    const ClipId second = audio.LoadClip(dir_.File("short.wav"), ClipLoading::Streamed);
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, audio.LoadClip(dir_.File("long.wav")));  // decoded is another clip
    EXPECT_NEAR(audio.ClipLength(first), 2.0f, 0.01f);

    const VoiceId track = audio.Play(first, 0.5f, true);
    const VoiceId click = audio.Play(audio.LoadClip(dir_.File("short.wav")), 1, false);
    EXPECT_TRUE(audio.IsPlaying(track));
    EXPECT_EQ(audio.ChannelOf(track), -1);
    EXPECT_FLOAT_EQ(audio.Gain(track), 0.5f);
    audio.SetGain(track, 0.25f);
    EXPECT_FLOAT_EQ(audio.Gain(track), 0.25f);
    EXPECT_TRUE(audio.IsPlaying(click));  // effects play beside the stream

    const VoiceId next = audio.Play(second, 1, true);
    EXPECT_FALSE(audio.IsPlaying(track));
    EXPECT_TRUE(audio.IsPlaying(next));
    std::this_thread::sleep_for(300ms);  // three times the short clip: it loops
    EXPECT_TRUE(audio.IsPlaying(next));
    audio.Stop(track);  // a stale voice leaves the stream alone
    EXPECT_TRUE(audio.IsPlaying(next));
    audio.Stop(next);
    EXPECT_FALSE(audio.IsPlaying(next));
}

// Through the device: a loop, two clips over it, a gain, a stop and a sum too loud for 16 bits.
TEST_F(SdlAudioBackendTest, TheDevicePlaysTheSumOfItsVoicesAtTheirGains) {
    constexpr size_t LOOP = 441, LONG = 22050, SHORT = 13230, LOUD = 2205;
    auto loop = [](size_t k) { return 200 + 4 * int(k % LOOP); };  // a ramp: a gap or a skip shows
    WriteStereo(dir_.File("loop.wav"), LOOP, loop);
    WriteStereo(dir_.File("a.wav"), LONG, [](size_t) { return 1000; });
    WriteStereo(dir_.File("b.wav"), SHORT, [](size_t) { return 4000; });
    WriteStereo(dir_.File("loud.wav"), LOUD, [](size_t) { return 30000; });
    const std::vector<int16_t> heard = HeardFromTheDevice([&](SdlAudioBackend& audio) {
        const VoiceId looped = audio.Play(audio.LoadClip(dir_.File("loop.wav")), 1, true);
        const VoiceId a = audio.Play(audio.LoadClip(dir_.File("a.wav")), 1, false);
        const VoiceId b = audio.Play(audio.LoadClip(dir_.File("b.wav")), 0.5f, false);
        EXPECT_TRUE(Eventually([&] { return !audio.IsPlaying(a) && !audio.IsPlaying(b); }));
        std::this_thread::sleep_for(200ms);
        audio.SetGain(looped, 0.25f);
        std::this_thread::sleep_for(200ms);
        audio.Stop(looped);
        std::this_thread::sleep_for(100ms);
        const ClipId loud = audio.LoadClip(dir_.File("loud.wav"));
        const VoiceId first = audio.Play(loud, 1, false), second = audio.Play(loud, 1, false);
        EXPECT_TRUE(Eventually([&] { return !audio.IsPlaying(first) && !audio.IsPlaying(second); }));
        std::this_thread::sleep_for(100ms);
    });
    // The loop starts at the first frame heard; the clips a frame of the device's buffer later at most.
    size_t longFrames = 0, shortFrames = 0;
    auto near = [](int got, int expected) { return std::abs(got - expected) <= 1; };
    std::vector<Phase> phases = {
        {"the loop with the clips",
         [&](size_t frame, int left) {
             const int over = left - loop(frame);
             for (int clips : {0, 1000, 3000})
                 if (near(over, clips)) {
                     longFrames += clips > 0;
                     shortFrames += clips > 1000;
                     return true;
                 }
             return false;
         }},
        {"the loop at a quarter", [&](size_t frame, int left) { return near(left, loop(frame) / 4); }},
        {"silence after the stop", [](size_t, int left) { return left == 0; }},
        {"two loud clips", [](size_t, int left) { return left == 30000 || left == INT16_MAX; }},
        {"silence at the end", [](size_t, int left) { return left == 0; }},
    };
    EXPECT_EQ(Walk(heard, phases), "");
    EXPECT_EQ(longFrames, LONG);  // every sample of each clip, once
    EXPECT_EQ(shortFrames, SHORT);
    EXPECT_GT(phases[0].frames, size_t(RATE) / 2);
    EXPECT_GT(phases[1].frames, 0u);
    EXPECT_GT(phases[2].frames, 0u);
    // Clipped at the top of the range, not wrapped round to a negative sample.
    EXPECT_NE(std::find(heard.begin(), heard.end(), INT16_MAX), heard.end());
    EXPECT_GE(phases[3].frames, LOUD);
    EXPECT_GT(phases[4].frames, 0u);
}

// The music comes from its file as it plays: in order, round its loop without a seam, under a click,
// and the next track takes the stream over from the first.
TEST_F(SdlAudioBackendTest, TheMusicStreamPlaysItsFileInOrderAndTheNextTrackReplacesIt) {
    constexpr size_t TRACK = 30011, CLICK = 4410, NEXT = 8820;  // the track a little over 0.68 s
    auto track = [](size_t k) { return int((k % TRACK) * 7 % 16000) - 8000; };
    WriteStereo(dir_.File("track.wav"), TRACK, track);
    WriteStereo(dir_.File("click.wav"), CLICK, [](size_t) { return 1000; });
    WriteStereo(dir_.File("next.wav"), NEXT, [](size_t) { return 3000; });
    const std::vector<int16_t> heard = HeardFromTheDevice([&](SdlAudioBackend& audio) {
        const VoiceId music =
            audio.Play(audio.LoadClip(dir_.File("track.wav"), ClipLoading::Streamed), 0.5f, true);
        std::this_thread::sleep_for(200ms);
        audio.Play(audio.LoadClip(dir_.File("click.wav")), 1, false);
        std::this_thread::sleep_for(1000ms);
        EXPECT_TRUE(audio.IsPlaying(music));
        const VoiceId next =
            audio.Play(audio.LoadClip(dir_.File("next.wav"), ClipLoading::Streamed), 1, false);
        EXPECT_FALSE(audio.IsPlaying(music));
        EXPECT_TRUE(Eventually([&] { return !audio.IsPlaying(next); }));
        std::this_thread::sleep_for(100ms);
    });
    size_t clickFrames = 0;
    std::vector<Phase> phases = {
        {"the track with the click",
         [&](size_t frame, int left) {
             const int over = left - track(frame) / 2;
             if (std::abs(over) <= 1) return true;
             clickFrames += std::abs(over - 1000) <= 1;
             return std::abs(over - 1000) <= 1;
         }},
        {"the next track", [](size_t, int left) { return left == 3000; }},
        {"silence at the end", [](size_t, int left) { return left == 0; }},
    };
    EXPECT_EQ(Walk(heard, phases), "");
    EXPECT_GT(phases[0].frames, TRACK);  // round the loop at least once
    EXPECT_EQ(clickFrames, CLICK);
    EXPECT_EQ(phases[1].frames, NEXT);
    EXPECT_GT(phases[2].frames, 0u);
}

}  // namespace
}  // namespace engine
