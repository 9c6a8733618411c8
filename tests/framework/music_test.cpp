// The music player: a change of track fades out in five steps before the new track starts, the
// track already playing is never restarted, and the switch stops and restarts it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/audio_scene.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/objects/time.h"

namespace hexfill::test {
namespace {

class MusicTest : public AudioSceneTest {
  protected:
    engine::AudioSource& source() { return *music().audioSource; }
    std::vector<float> MusicPlays() { return GainsOf("music_main.wav"); }
    // Steps until the track has been switched and is at full volume again.
    void FinishChange() {
        ASSERT_TRUE(runner().StepUntil(
            [this] { return music().currentType() != Music::Type::None && source().volume() == 1.0f; }, 120));
    }
};

TEST_F(MusicTest, ChangeFadesInFiveStepsOfATenthThenSwitchesAtFullVolume) {
    Start();
    ASSERT_EQ(music().currentType(), Music::Type::None);
    const float t0 = engine::Time::time();
    music().Play(Music::Type::MainMusic);

    struct Change {
        float at, volume;
    };
    std::vector<Change> changes{{0, source().volume()}};  // the first step runs within Play
    for (int frame = 0; frame < 60 && changes.back().volume != 1.0f; ++frame) {
        runner().Step();
        if (source().volume() != changes.back().volume)
            changes.push_back({engine::Time::time() - t0, source().volume()});
        if (source().volume() != 1.0f) {
            EXPECT_TRUE(MusicPlays().empty()) << "the track started before the fade ended";
        }
    }
    const std::vector<float> volumes = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 1.0f};
    ASSERT_EQ(changes.size(), volumes.size());
    const float frame = runner().fixedStep();
    for (size_t i = 0; i < volumes.size(); ++i) {
        EXPECT_NEAR(changes[i].volume, volumes[i], 1e-5f) << "step " << i;
        EXPECT_GE(changes[i].at, 0.1f * float(i) - 1e-4f) << "step " << i;
        EXPECT_LE(changes[i].at, 0.1f * float(i) + frame * float(i) + 1e-4f) << "step " << i;
    }
    EXPECT_EQ(music().currentType(), Music::Type::MainMusic);
    ASSERT_EQ(MusicPlays().size(), 1u);
    EXPECT_TRUE(runner().audio().plays().back().loop);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_EQ(runner().audio().GainOf(source().LiveVoices().at(0)), 1.0f) << "heard at full volume";
}

TEST_F(MusicTest, TheTrackAlreadyPlayingGoesOnAcrossScenesAndNoneChangesNothing) {
    // Every scene asks for the main track when it starts, as the scene controllers do.
    class AsksForMusic : public engine::Component {
      protected:
        void Start() override { Music::Live()->Play(Music::Type::MainMusic); }
    };
    auto build = [](engine::Object* canvas) {
        engine::Object::Create("Controller", canvas)->AddComponent<AsksForMusic>();
    };
    Scene(1, build);
    Start(build);
    FinishChange();
    const engine::VoiceId voice = source().LiveVoices().at(0);

    engine::SceneManager::LoadScene(1);
    runner().StepSeconds(1.0f);
    music().Play(Music::Type::MainMusic);
    music().Play(Music::Type::None);
    music().Play(Music::Type::None);
    runner().StepSeconds(1.0f);
    EXPECT_EQ(MusicPlays().size(), 1u);
    EXPECT_EQ(source().LiveVoices(), std::vector<engine::VoiceId>{voice});
    EXPECT_EQ(source().volume(), 1.0f) << "no fade began";
    EXPECT_EQ(music().currentType(), Music::Type::MainMusic);

    // None does not stop a stopped track from staying stopped either, nor pick one.
    music().Stop();
    music().Play(Music::Type::None);
    runner().StepSeconds(1.0f);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(MusicPlays().size(), 1u);
}

TEST_F(MusicTest, SwitchStopsTheTrackAndRestartsTheCurrentOne) {
    Start();
    music().Play(Music::Type::MainMusic);
    FinishChange();

    Music::SetEnabled(false, true);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_FALSE(Music::IsEnabled());

    // From full volume the restart goes through the fade: half a second of silence, then the track.
    Music::SetEnabled(true, true);
    EXPECT_TRUE(Music::IsEnabled());
    EXPECT_EQ(MusicPlays().size(), 1u);
    runner().StepSeconds(0.45f);
    EXPECT_EQ(MusicPlays().size(), 1u);
    FinishChange();
    EXPECT_EQ(MusicPlays().size(), 2u);
    EXPECT_TRUE(source().isPlaying());

    // Below the fade's floor the restart is immediate, inside the call.
    Music::SetEnabled(false, true);
    source().SetVolume(0.05f);
    Music::SetEnabled(true, true);
    EXPECT_EQ(MusicPlays().size(), 3u);
    EXPECT_EQ(source().volume(), 1.0f);

    // Without updateMusic only the switch is stored.
    Music::SetEnabled(false, false);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_FALSE(Music::IsEnabled());
}

TEST_F(MusicTest, TrackIsChosenEvenWithMusicOffSoTurningItOnStartsIt) {
    Start();
    Music::SetEnabled(false, false);
    music().Play(Music::Type::MainMusic);
    runner().StepSeconds(1.0f);
    EXPECT_EQ(music().currentType(), Music::Type::MainMusic);
    EXPECT_TRUE(MusicPlays().empty());
    EXPECT_EQ(source().clip.path(), engine::Resources::PathOf("sounds/music_main.wav"));

    Music::SetEnabled(true, true);
    FinishChange();
    EXPECT_EQ(MusicPlays().size(), 1u);
    EXPECT_TRUE(source().isPlaying());
}

TEST_F(MusicTest, AChangeAskedDuringAFadeTakesOverInsteadOfRunningTwice) {
    Start();
    music().Play(Music::Type::MainMusic);
    runner().StepSeconds(0.15f);
    music().Play(Music::Type::MainMusic);  // not switched yet, so this is a change again
    runner().StepSeconds(1.5f);
    EXPECT_EQ(MusicPlays().size(), 1u) << "the track started once";
    EXPECT_EQ(source().volume(), 1.0f);
    EXPECT_TRUE(source().isPlaying());
}

}  // namespace
}  // namespace hexfill::test
