/*
 * Ignores the click when the registered level is complete; with no level registered it goes on to
 * ask the scene's dialog controller for the dialog.
 */
#include "screens/button_pause.h"

#include "screens/dialog_controller.h"
#include "screens/level_replay.h"

namespace hexfill {

void ButtonPause::OnButtonClick() {
    if (const LevelReplay* level = LevelReplay::Current().get(); level && level->IsComplete()) return;
    MyButton::OnButtonClick();
    if (DialogController* dialogs = DialogController::Live())
        dialogs->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
}

}  // namespace hexfill
