/*
 * Runs the answer first and closes afterwards, so the callback starts while this dialog is still
 * open.
 */
#include "screens/ok_dialog.h"

#include "framework/sound.h"

namespace hexfill {
namespace {
void Click() {
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
}
}  // namespace

void OkDialog::OnOkClick() {
    Click();
    onOkClick();
    Click();
    Close();
}

}  // namespace hexfill
