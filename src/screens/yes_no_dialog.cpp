/*
 * The answer's callback runs before the button sound and the close, so it still finds the dialog
 * open.
 */
#include "screens/yes_no_dialog.h"

#include "framework/sound.h"

namespace hexfill {

void YesNoDialog::OnYesClick() {
    onYesClick();
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
    Close();
}

void YesNoDialog::OnNoClick() {
    onNoClick();
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
    Close();
}

}  // namespace hexfill
