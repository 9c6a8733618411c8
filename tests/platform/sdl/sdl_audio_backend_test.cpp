#include "platform/sdl/sdl_audio_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "platform/engine/log.h"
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

class SdlAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        sdltest::WriteWav(dir_.File("short.wav"), 0.1f);
        sdltest::WriteWav(dir_.File("long.wav"), 2.0f, 44100);
    }
    // The silent driver whatever the machine has: a developer's sound card neither beeps nor
    // changes what the tests see.
    sdltest::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    sdltest::TempDir dir_;
};

TEST_F(SdlAudioBackendTest, LoadsPlaysAndStopsAClip) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.MixerOpen());
    ClipId clip = audio.LoadClip(dir_.File("long.wav"));
    ASSERT_NE(clip, 0u);
    EXPECT_EQ(audio.LoadClip(dir_.File("long.wav")), clip);  // loaded once
    EXPECT_NEAR(audio.ClipLength(clip), 2.0f, 0.01f);
    // Resampled from 22050 Hz to the device's rate, the length stays the same.
    EXPECT_NEAR(audio.ClipLength(audio.LoadClip(dir_.File("short.wav"))), 0.1f, 0.01f);

    VoiceId voice = audio.Play(clip, 1, false);
    ASSERT_NE(voice, 0u);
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
    ASSERT_EQ(SdlAudioBackend::ChannelOf(old), SdlAudioBackend::ChannelOf(fresh));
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
    const std::string ogg = dir_.File("tone.ogg");
    const std::string command = "sox -q -n -r 22050 -c 1 '" + ogg + "' synth 0.5 sine 440 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
    SdlAudioBackend audio;
    ClipId clip = audio.LoadClip(ogg);
    ASSERT_NE(clip, 0u) << Log::Texts(LogLevel::Error).front();
    EXPECT_NEAR(audio.ClipLength(clip), 0.5f, 0.01f);
    EXPECT_TRUE(audio.IsPlaying(audio.Play(clip, 1, false)));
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
    EXPECT_TRUE(audio.MixerOpen());
    EXPECT_TRUE(Log::Texts(LogLevel::Warning).empty());
}

}  // namespace
}  // namespace engine
