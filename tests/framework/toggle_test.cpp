// The sound and music switches as the player uses them: a tap on the toggle clicks, flips the
// picture, stores and applies the switch, and clicks again; the switches outlive the run.
#include <gtest/gtest.h>

#include <vector>

#include "framework/audio_scene.h"
#include "framework/button_music_toggle.h"
#include "framework/button_sound_toggle.h"
#include "framework/c_prefs.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/sprite.h"
#include "platform/engine/widgets/button.h"

namespace hexfill::test {
namespace {

// The tests put a sound and a music toggle on one canvas, tap them, and compare what must change
// together: the stored switch, the toggle's own state and the sprite on its image. The gains
// recorded for button.wav tell which setting each of the two clicks started on. These two sprites
// differ in shape and colour, so comparing them tells which one is shown.
const engine::Sprite ON_PICTURE = engine::Sprite::Ellipse(engine::Color{0.2f, 0.9f, 0.3f, 1});
const engine::Sprite OFF_PICTURE = engine::Sprite::Rounded(12, engine::Color{0.5f, 0.5f, 0.5f, 1});

class ToggleTest : public AudioSceneTest {
  protected:
    // Image, button and toggle must sit on the same object: Picture finds the image through the
    // toggle, and a test finds the button that way. No frame is stepped before both pictures are
    // set.
    template <class Toggle>
    static Toggle* MakeToggle(engine::Object* canvas, const char* name, engine::Vec2 center) {
        engine::Object* o = engine::Object::Create(name, canvas);
        o->SetSize({200, 200});
        o->SetLocalPosition({center.x, center.y, 0});
        o->AddComponent<engine::Image>();
        o->AddComponent<engine::Button>();
        Toggle* t = o->AddComponent<Toggle>();
        t->on = ON_PICTURE;
        t->off = OFF_PICTURE;
        return t;
    }
    void StartWithToggles() {
        Start([this](engine::Object* canvas) {
            // The centres are 500 apart and each toggle is 200 wide, which leaves 300 between
            // them, so a tap on one cannot land on the other.
            soundToggle_ = MakeToggle<ButtonSoundToggle>(canvas, "SoundToggle", {-250, 0});
            musicToggle_ = MakeToggle<ButtonMusicToggle>(canvas, "MusicToggle", {250, 0});
        });
    }
    // The result refers into the image component, so use it only while the toggle's object lives.
    static const engine::Sprite& Picture(const TButton* t) {
        return t->object()->GetComponent<engine::Image>()->sprite;
    }

    // Set by StartWithToggles. Restart takes the engine down, so both pointers are stale until
    // StartWithToggles runs again.
    ButtonSoundToggle* soundToggle_ = nullptr;
    ButtonMusicToggle* musicToggle_ = nullptr;
};

TEST_F(ToggleTest, TogglesShowTheStoredSwitchesWhenTheyStart) {
    // Stored before the scene starts, because the toggles take their state then. Sound has no
    // stored value here and comes out on by default.
    CPrefs::SetBool("music_enabled", false);
    StartWithToggles();
    EXPECT_TRUE(soundToggle_->IsOn());
    EXPECT_EQ(Picture(soundToggle_), ON_PICTURE);
    EXPECT_FALSE(musicToggle_->IsOn());
    EXPECT_EQ(Picture(musicToggle_), OFF_PICTURE);
}

// The first click plays on the old setting and the second on the new one, so one of the two starts
// audible whichever way the switch goes.
TEST_F(ToggleTest, SoundToggleClicksOnTheOldSettingThenOnTheNew) {
    StartWithToggles();
    Tap(soundToggle_);
    EXPECT_EQ(GainsOf("button.wav"), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_FALSE(Sound::IsEnabled());
    EXPECT_TRUE(sound().audioSource->mute());
    EXPECT_FALSE(soundToggle_->IsOn());
    EXPECT_EQ(Picture(soundToggle_), OFF_PICTURE);

    // Without this the list after the second tap would hold all four clicks: 1, 0, 0, 1.
    runner().audio().ClearPlays();
    Tap(soundToggle_);
    EXPECT_EQ(GainsOf("button.wav"), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_TRUE(Sound::IsEnabled());
    EXPECT_FALSE(sound().audioSource->mute());
    EXPECT_TRUE(soundToggle_->IsOn());
    EXPECT_EQ(Picture(soundToggle_), ON_PICTURE);
}

TEST_F(ToggleTest, MusicToggleStopsAndRestartsTheTrackAndClicksTwice) {
    StartWithToggles();
    music().Play(Music::Type::MainMusic);
    // The track need not start in the frame of the call, so the wait allows up to 120 steps. It
    // asserts because stopping a track that never played would prove nothing.
    ASSERT_TRUE(runner().StepUntil([] { return Music::Live()->audioSource->isPlaying(); }, 120));

    Tap(musicToggle_);
    // Both clicks are audible, unlike those of the sound toggle, because the music switch does not
    // mute the effects source.
    EXPECT_EQ(GainsOf("button.wav"), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_FALSE(Music::IsEnabled());
    EXPECT_FALSE(music().audioSource->isPlaying());
    EXPECT_EQ(Picture(musicToggle_), OFF_PICTURE);

    Tap(musicToggle_);
    EXPECT_TRUE(Music::IsEnabled());
    EXPECT_EQ(Picture(musicToggle_), ON_PICTURE);
    EXPECT_TRUE(runner().StepUntil([] { return Music::Live()->audioSource->isPlaying(); }, 120));
    // The test calls Play once, so the second start comes from the toggle switching music back on.
    EXPECT_EQ(GainsOf("music_main.wav").size(), 2u);
}

TEST_F(ToggleTest, SwitchesSurviveARestart) {
    StartWithToggles();
    Tap(soundToggle_);
    Tap(musicToggle_);

    Restart();  // the engine and every static go; the store file is closed and opened again
    StartWithToggles();
    EXPECT_FALSE(soundToggle_->IsOn());
    EXPECT_EQ(Picture(soundToggle_), OFF_PICTURE);
    EXPECT_FALSE(musicToggle_->IsOn());
    EXPECT_TRUE(sound().audioSource->mute());

    sound().Play(Sound::Others::Select, 1.0f);
    music().Play(Music::Type::MainMusic);
    // A track can start some frames after Play, so time has to pass before its absence means
    // anything.
    runner().StepSeconds(1.0f);
    EXPECT_EQ(GainsOf("select.wav"), std::vector<float>{0.0f});
    EXPECT_EQ(music().currentType(), Music::Type::MainMusic);
    EXPECT_TRUE(GainsOf("music_main.wav").empty());
}

TEST_F(ToggleTest, AButtonThatCannotBeUsedNeitherClicksNorFlips) {
    StartWithToggles();
    // Only the button component is switched off, so both clicks and the flip must depend on the
    // button's state.
    soundToggle_->object()->GetComponent<engine::Button>()->interactable = false;
    Tap(soundToggle_);
    EXPECT_TRUE(GainsOf("button.wav").empty());
    EXPECT_TRUE(Sound::IsEnabled());
    EXPECT_TRUE(soundToggle_->IsOn());
}

}  // namespace
}  // namespace hexfill::test
