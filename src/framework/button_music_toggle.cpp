/*
 * Keeps a toggle button and the stored music setting in step: the setting is read at start and
 * written at each click.
 */
#include "framework/button_music_toggle.h"

#include "framework/music.h"
#include "framework/sound.h"

namespace hexfill {

void ButtonMusicToggle::Start() {
    TButton::Start();
    SetIsOn(Music::IsEnabled());
}

// The base click runs first because it flips the switch; IsOn() then gives the new setting.
void ButtonMusicToggle::OnButtonClick() {
    TButton::OnButtonClick();
    Music::SetEnabled(IsOn(), true);
    if (Sound* sound = Sound::instance()) sound->PlayButton(Sound::Button::Default);
}

}  // namespace hexfill
