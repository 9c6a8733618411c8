/*
 * Binds quitting the application to the yes answer once the dialog starts.
 */
#include "screens/quit_game_dialog.h"

#include "platform/engine/objects/application.h"

namespace hexfill {

void QuitGameDialog::Start() {
    YesNoDialog::Start();
    onYesClick = engine::Callback<>(this, [] { engine::Application::Quit(); });
}

}  // namespace hexfill
