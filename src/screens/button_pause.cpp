/*
 * Runs the base click first, then asks the dialog controller, if one exists, for the dialog.
 */
#include "screens/button_pause.h"

#include "screens/dialog_controller.h"

namespace hexfill {

void ButtonPause::OnButtonClick() {
    MyButton::OnButtonClick();
    if (DialogController* dialogs = DialogController::instance())
        dialogs->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
}

}  // namespace hexfill
