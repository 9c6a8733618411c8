/*
 * Plays the default click on pointer-down, or nothing while no sound player is live.
 */
#include "framework/play_sound_on_button_click.h"

#include "framework/sound.h"

namespace hexfill {

void PlaySoundOnButtonClick::OnPointerDown(engine::PointerEventData& /*e*/) {
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
}

}  // namespace hexfill
