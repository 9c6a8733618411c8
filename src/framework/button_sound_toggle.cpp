/*
 * Mirrors the sound switch on a button, refreshing on each change notice from Start until
 * OnDestroy.
 */
#include "framework/button_sound_toggle.h"

#include "framework/sound.h"

namespace hexfill {

void ButtonSoundToggle::Start() {
    TButton::Start();
    ShowSwitch();
    Sound::onSwitchChanged().AddListener({this, &ButtonSoundToggle::ShowSwitch});
}

void ButtonSoundToggle::OnDestroy() {
    Sound::onSwitchChanged().RemoveListener({this, &ButtonSoundToggle::ShowSwitch});
    TButton::OnDestroy();
}

void ButtonSoundToggle::ShowSwitch() {
    SetIsOn(Sound::IsEnabled());
}

void ButtonSoundToggle::OnButtonClick() {
    TButton::OnButtonClick();
    Sound::SetEnabled(IsOn());
    // With no live player the setting is still stored and this click is skipped.
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
}

}  // namespace hexfill
