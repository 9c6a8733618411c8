// The effects player: it follows the sound switch by muting its source, never refuses an effect, and
// serves the whole run from one object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/audio_scene.h"
#include "framework/c_prefs.h"
#include "framework/play_sound.h"
#include "framework/play_sound_on_button_click.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/objects/log.h"

namespace hexfill::test {
namespace {

// Each test builds a scene with Start, makes the effects player do something and then reads
// GainsOf, which lists one gain for each recorded start of a file, in order. A start on the muted
// source therefore shows as 0.0, while a sound that was not started leaves the list empty, and the
// tests depend on telling these two apart.
class SoundTest : public AudioSceneTest {};

TEST_F(SoundTest, FirstRunHasSoundAndMusicOn) {
    Start();
    EXPECT_TRUE(Sound::IsEnabled());
    EXPECT_TRUE(Music::IsEnabled());
    // This has to follow the two reads above: with nothing stored both switches answer on, and the
    // default must not be saved as a side effect.
    EXPECT_FALSE(CPrefs::HasKey("sound_enabled")) << "reading the switch never writes it";
    EXPECT_FALSE(sound().audioSource->mute());
    sound().PlayButton();
    EXPECT_EQ(GainsOf("button.wav"), std::vector<float>{1.0f});
    EXPECT_TRUE(engine::Log::Texts(engine::LogLevel::Error).empty());
}

TEST_F(SoundTest, EffectsPlayOnTheMutedSourceWhileSoundIsOff) {
    Start();
    const std::vector<std::pair<Sound::Others, std::string>> effects = {
        {Sound::Others::Select, "select.wav"},      {Sound::Others::OnBoard, "on_board.wav"},
        {Sound::Others::OnBottom, "on_bottom.wav"}, {Sound::Others::Replay, "replay.wav"},
        {Sound::Others::Complete, "complete.wav"},
    };
    Sound::SetEnabled(false);
    // No frame is stepped between the switch and this check, so the mute has to happen inside
    // SetEnabled and not in a later update.
    EXPECT_TRUE(sound().audioSource->mute()) << "muted at once";
    for (const auto& [type, file] : effects) {
        sound().Play(type, 1.0f);
        EXPECT_EQ(GainsOf(file), std::vector<float>{0.0f}) << file;
    }
    sound().PlayButton();
    EXPECT_EQ(GainsOf("button.wav"), std::vector<float>{0.0f});

    Sound::SetEnabled(true);
    EXPECT_FALSE(sound().audioSource->mute());
    for (const auto& [type, file] : effects) {
        sound().Play(type, 1.0f);
        // Recorded plays add up over the test, so the silent start from the first loop still
        // stands in front of the audible one.
        EXPECT_EQ(GainsOf(file), (std::vector<float>{0.0f, 1.0f})) << file;
    }
}

TEST_F(SoundTest, AGameSoundSetsTheVolumeThatLaterClicksKeep) {
    Start();
    // The 0.4 given here stays on the source. The next two calls pass no volume, so they show what
    // was left behind: both come out at 0.4 and not at 1.0.
    sound().Play(Sound::Others::OnBoard, 0.4f);
    sound().PlayButton(Sound::Button::Default);
    sound().Play(sound().otherClips.at(0));
    EXPECT_EQ(GainsOf("on_board.wav"), std::vector<float>{0.4f});
    EXPECT_EQ(GainsOf("button.wav"), std::vector<float>{0.4f});
    EXPECT_EQ(GainsOf("select.wav"), std::vector<float>{0.4f});
}

TEST_F(SoundTest, AnotherSourceStartsOnlyWhileSoundIsOn) {
    engine::AudioSource* jingle = nullptr;
    Start([&jingle](engine::Object* canvas) {
        jingle = engine::Object::Create("Jingle", canvas)->AddComponent<engine::AudioSource>();
        jingle->clip = engine::AudioClip::Load("sounds/row_appear.wav");
    });
    Sound::SetEnabled(false);
    // A source handed in by pointer is treated differently from an effect: while sound is off it
    // is not started at all. The single 1.0 at the end confirms that this call left no silent
    // start behind.
    sound().Play(jingle);
    EXPECT_FALSE(jingle->isPlaying());
    Sound::SetEnabled(true);
    sound().Play(jingle);
    EXPECT_TRUE(jingle->isPlaying());
    EXPECT_EQ(GainsOf("row_appear.wav"), std::vector<float>{1.0f});
}

TEST_F(SoundTest, PlaySoundWaitsForItsDelayAndDiesWithItsObject) {
    PlaySound* kept = nullptr;
    PlaySound* dropped = nullptr;
    Start([&](engine::Object* canvas) {
        kept = engine::Object::Create("Kept", canvas)->AddComponent<PlaySound>();
        // The 0.25 s delay falls between the two steps below, 0.2 s and then 0.1 s more, so the
        // first check comes before the start and the second after it.
        kept->delay = 0.25f;
        kept->audioClip = engine::AudioClip::Load("sounds/complete.wav");
        dropped = engine::Object::Create("Dropped", canvas)->AddComponent<PlaySound>();
        dropped->delay = 0.25f;
        dropped->audioClip = engine::AudioClip::Load("sounds/replay.wav");
    });
    runner().StepSeconds(0.2f);
    EXPECT_TRUE(GainsOf("complete.wav").empty());
    // Destroyed while its delay is still running, so the pending start must go with the object.
    engine::Object::Destroy(dropped->object());
    runner().StepSeconds(0.1f);
    EXPECT_EQ(GainsOf("complete.wav").size(), 1u);
    runner().StepSeconds(0.5f);
    EXPECT_EQ(GainsOf("complete.wav").size(), 1u) << "once";
    EXPECT_TRUE(GainsOf("replay.wav").empty());
}

TEST_F(SoundTest, PressOnAClickSoundObjectClicksAtOnce) {
    PlaySoundOnButtonClick* pad = nullptr;
    Start([&](engine::Object* canvas) { pad = Place<PlaySoundOnButtonClick>(canvas, "Pad", {0, -400}); });
    runner().PointerDown(runner().ScreenPositionOf(pad->object()));
    // A frame runs while the pointer is still down, so the count is taken before the release.
    runner().Step();
    EXPECT_EQ(GainsOf("button.wav").size(), 1u) << "on the press, before any release";
    runner().PointerUp(runner().ScreenPositionOf(pad->object()));
    runner().Step();
    EXPECT_EQ(GainsOf("button.wav").size(), 1u);
}

TEST_F(SoundTest, PlayersSurviveSceneLoadsAndLaterCopiesDestroyThemselves) {
    Scene(1);
    Start();
    Sound* firstSound = Sound::Live();
    Music* firstMusic = Music::Live();
    ASSERT_NE(firstSound, nullptr);
    ASSERT_NE(firstMusic, nullptr);
    EXPECT_TRUE(firstSound->object()->persistent());

    for (int i = 0; i < 2; ++i) {
        engine::SceneManager::LoadScene(1);
        // The checks come two frames after the load is asked for. By then the same players must
        // still be live, and any copy brought by the scene must be gone.
        runner().Step(2);
        EXPECT_EQ(Sound::Live(), firstSound);
        EXPECT_EQ(Music::Live(), firstMusic);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<Sound>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<Music>().size(), 1u);
    }
    firstSound->PlayButton();
    EXPECT_EQ(GainsOf("button.wav").size(), 1u);
}

}  // namespace
}  // namespace hexfill::test
