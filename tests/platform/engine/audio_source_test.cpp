// Audio sources play what they are given, keep their volume and mute on every voice they have
// running, and fall silent with their component.
#include "platform/engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/headless/headless_runner.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::HeadlessRunner;
using engine::Log;
using engine::LogLevel;
using engine::Object;
using engine::VoiceId;

// Each test gets a fresh headless runner and one source on its own object. Sounds are started
// through the source, and the resulting voice ids are then looked up in the runner's audio
// backend, so the tests check what the backend was told and not just what the source reports about
// itself.
class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        Log::SetEchoToStderr(false);
        runner_ = std::make_unique<HeadlessRunner>();
        // Recording is off unless asked for. Without this call plays() would stay empty, and the
        // tests that expect an empty list would prove nothing.
        runner_->audio().RecordPlays();
        holder_ = Object::Create("Speaker");
        source_ = holder_->AddComponent<AudioSource>();
    }
    void TearDown() override {
        runner_.reset();
        // The echo setting is static and outlives the fixture, so it is put back for whatever test
        // runs next.
        Log::SetEchoToStderr(true);
    }

    engine::HeadlessAudio& audio() { return runner_->audio(); }
    // Relies on LiveVoices listing the newest voice last. Zero stands for no voice, which is why a
    // test compares the id with 0 before using it.
    VoiceId LastVoice() const {
        const auto voices = source_->LiveVoices();
        return voices.empty() ? 0 : voices.back();
    }

    std::unique_ptr<HeadlessRunner> runner_;
    Object* holder_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, ClipLoadsTheGeneratedSoundWithItsLength) {
    const AudioClip clip = AudioClip::Load("sounds/select.wav");
    ASSERT_FALSE(clip.empty());
    EXPECT_GT(clip.length(), 0.01f);
    EXPECT_LT(clip.length(), 5.0f);
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
}

TEST_F(AudioSourceTest, MissingClipLogsOneErrorAndPlaysNothing) {
    const AudioClip clip = AudioClip::Load("sounds/no_such_sound.wav");
    EXPECT_TRUE(clip.empty());
    const auto errors = Log::Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sounds/no_such_sound.wav"), std::string::npos);

    source_->clip = clip;
    source_->Play();
    // Both ways of starting a sound are tried, since each has to refuse an empty clip by itself.
    source_->PlayOneShot(clip, 1);
    EXPECT_TRUE(audio().plays().empty());
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteReachTheMainVoiceAtOnceAndOneShotsAsTheyStart) {
    source_->clip = AudioClip::Load("sounds/music_main.wav");
    source_->loop = true;
    source_->SetVolume(0.8f);
    source_->Play();
    const VoiceId main = LastVoice();
    source_->PlayOneShot(AudioClip::Load("sounds/complete.wav"), 0.5f);
    const VoiceId shot = LastVoice();
    ASSERT_NE(main, 0u);
    ASSERT_NE(shot, main);
    EXPECT_FLOAT_EQ(audio().GainOf(main), 0.8f);
    // A one-shot's gain is the source's volume times its own scale: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(audio().GainOf(shot), 0.4f);

    source_->SetMute(true);
    EXPECT_EQ(audio().GainOf(main), 0.0f);
    EXPECT_FLOAT_EQ(audio().GainOf(shot), 0.4f) << "a one-shot keeps the gain it started with";
    EXPECT_TRUE(source_->isPlaying()) << "a muted source still plays";

    // The new volume is remembered while muted and reaches the main voice at the unmute below,
    // where its gain becomes 0.5 and not the earlier 0.8.
    source_->SetVolume(0.5f);
    EXPECT_EQ(audio().GainOf(main), 0.0f) << "a volume change keeps a muted source silent";
    // A one-shot started while muted is recorded as played, silently, and stays silent.
    source_->PlayOneShot(AudioClip::Load("sounds/button.wav"), 1);
    const VoiceId muted = LastVoice();
    // The three plays are the main voice, the first one-shot and the muted one. No frame is
    // stepped in this test, so none of them has run out.
    ASSERT_EQ(audio().plays().size(), 3u);
    EXPECT_EQ(audio().plays().back().gain, 0.0f);
    source_->SetMute(false);
    EXPECT_FLOAT_EQ(audio().GainOf(main), 0.5f);
    EXPECT_EQ(audio().GainOf(muted), 0.0f);
}

// Music is streamed from its file, and a mixer streams one track at a time: a second source starting
// a streamed clip ends the first one's, while decoded one-shots go on beside it.
TEST_F(AudioSourceTest, AStreamedClipReachesTheBackendAndOneStreamSoundsAtATime) {
    const AudioClip track = AudioClip::Load("sounds/music_main.wav", engine::ClipLoading::Streamed);
    ASSERT_FALSE(track.empty());
    EXPECT_EQ(track.loading(), engine::ClipLoading::Streamed);
    EXPECT_GT(track.length(), 30.0f);  // read from the header: the music is over half a minute
    source_->clip = track;
    source_->loop = true;
    source_->Play();
    // Loaded without naming a loading mode, which gives a decoded clip; that lets it sound beside
    // the stream.
    source_->PlayOneShot(AudioClip::Load("sounds/complete.wav"), 1);
    ASSERT_EQ(audio().plays().size(), 2u);
    EXPECT_EQ(audio().plays().front().loading, engine::ClipLoading::Streamed);
    EXPECT_EQ(audio().plays().back().loading, engine::ClipLoading::Decoded);

    AudioSource* other = Object::Create("Other speaker")->AddComponent<AudioSource>();
    other->clip = track;
    // The first source is looping, so its stream would not end by itself: it stops because this
    // call takes the stream over.
    other->Play();
    EXPECT_TRUE(other->isPlaying());
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->LiveVoices().size(), 1u);  // the one-shot
}

// One value below the range, one inside it and one above: -0.3 becomes 0, 0.35 stays, 1.7 becomes
// 1.
TEST_F(AudioSourceTest, VolumeIsKeptBetweenZeroAndOne) {
    for (const auto& [asked, kept] :
         std::vector<std::pair<float, float>>{{-0.3f, 0}, {0.35f, 0.35f}, {1.7f, 1}}) {
        source_->SetVolume(asked);
        EXPECT_FLOAT_EQ(source_->volume(), kept) << asked;
    }
}

TEST_F(AudioSourceTest, PlayRestartsTheMainVoiceAndStopEndsEveryVoice) {
    source_->clip = AudioClip::Load("sounds/music_main.wav");
    source_->loop = true;
    source_->Play();
    const VoiceId first = LastVoice();
    source_->Play();
    // Here the restarted main voice is the one live voice, so front and back name the same one. It
    // has a new id, which lets the old id be checked as stopped.
    const VoiceId second = source_->LiveVoices().front();
    EXPECT_NE(first, second);
    EXPECT_FALSE(audio().IsPlaying(first));
    source_->PlayOneShot(AudioClip::Load("sounds/replay.wav"), 1);
    EXPECT_EQ(source_->LiveVoices().size(), 2u);

    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_TRUE(source_->LiveVoices().empty());
    EXPECT_FALSE(audio().IsPlaying(second));
}

TEST_F(AudioSourceTest, OneShotEndsWithItsClipAndDoesNotCountAsPlaying) {
    const AudioClip click = AudioClip::Load("sounds/button.wav");
    source_->PlayOneShot(click, 1);
    EXPECT_FALSE(source_->isPlaying()) << "only the main voice counts";
    EXPECT_EQ(source_->LiveVoices().size(), 1u);
    // The extra 0.05 seconds puts the clock clearly past the clip's end.
    runner_->StepSeconds(click.length() + 0.05f);
    EXPECT_TRUE(source_->LiveVoices().empty());
}

TEST_F(AudioSourceTest, VoicesStopWhenTheSourceIsDisabledOrDestroyed) {
    source_->clip = AudioClip::Load("sounds/music_main.wav");
    source_->loop = true;
    source_->Play();
    const VoiceId main = LastVoice();
    // No frame is stepped before the check, so disabling has to silence the voice within the call
    // itself.
    source_->SetEnabled(false);
    EXPECT_FALSE(audio().IsPlaying(main));

    // A disabled source refuses to start anything it could not stop.
    source_->Play();
    source_->PlayOneShot(AudioClip::Load("sounds/button.wav"), 1);
    // The one play is from before the source was disabled; the two refused calls leave no record.
    EXPECT_EQ(audio().plays().size(), 1u);

    source_->SetEnabled(true);
    source_->Play();
    source_->PlayOneShot(AudioClip::Load("sounds/complete.wav"), 1);
    // The ids are copied now because source_ must not be used once its holder is destroyed.
    const auto voices = source_->LiveVoices();
    ASSERT_EQ(voices.size(), 2u);
    Object::Destroy(holder_);
    // Silence is required by the end of the next frame, not inside Destroy.
    runner_->Step();
    for (const VoiceId v : voices) EXPECT_FALSE(audio().IsPlaying(v));
}

TEST(HeadlessAudio, ALongRunKeepsNeitherFinishedClicksNorPlaysNobodyAskedFor) {
    HeadlessRunner runner;
    engine::HeadlessAudio& audio = runner.audio();
    const engine::ClipId click = engine::AudioClip::Load("sounds/select.wav").id();
    ASSERT_NE(click, 0u);
    // A looping voice has to outlast all the cleaning up of finished ones.
    const VoiceId loop = audio.Play(click, 1, true);
    for (int i = 0; i < 1000; ++i) {
        audio.Play(click, 1, false);
        audio.Advance(10);  // longer than the click
    }
    EXPECT_TRUE(audio.plays().empty()) << "no test asked for the plays";
    // The last click is past its end but may still be held; the 999 before it must be gone.
    EXPECT_EQ(audio.voiceCount(), 2u) << "the loop and the last click";
    EXPECT_TRUE(audio.IsPlaying(loop));
    // Recording starts from here: the 1001 earlier plays are not filled in, so the next one is the
    // single entry.
    audio.RecordPlays();
    audio.Play(click, 0.5f, false);
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(audio.plays().back().gain, 0.5f);
}

}  // namespace
