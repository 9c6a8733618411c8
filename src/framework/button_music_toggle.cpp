/*
 * Keeps a toggle button in step with the stored music switch by listening for its changes from
 * Start until OnDestroy.
 */
#include "framework/button_music_toggle.h"

#include "framework/music.h"
#include "framework/sound.h"

namespace hexfill {

void ButtonMusicToggle::Start() {
    TButton::Start();
    ShowSwitch();
    Music::onSwitchChanged().AddListener({this, &ButtonMusicToggle::ShowSwitch});
}

void ButtonMusicToggle::OnDestroy() {
    Music::onSwitchChanged().RemoveListener({this, &ButtonMusicToggle::ShowSwitch});
    TButton::OnDestroy();
}

void ButtonMusicToggle::ShowSwitch() {
    SetIsOn(Music::IsEnabled());
}

void ButtonMusicToggle::OnButtonClick() {
    // The base click runs first, because IsOn is read after it as the new setting.
    TButton::OnButtonClick();
    Music::SetEnabled(IsOn(), true);
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
}

}  // namespace hexfill
