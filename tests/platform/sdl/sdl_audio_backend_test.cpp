#include "platform/sdl/sdl_audio_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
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

}  // namespace
}  // namespace engine
