/*
 * Chooses between the two quitting dialogs and leaves the showing to the scene's DialogController;
 * without one, nothing happens.
 */
#include "screens/quit_game.h"

#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/statics.h"
#include "screens/dialog_controller.h"

namespace hexfill {
namespace {
engine::Handle<QuitGame>& live() {
    static engine::Resettable<engine::Handle<QuitGame>> h;
    return h.value;
}
}  // namespace

QuitGame* QuitGame::Live() {
    return live().get();
}

void QuitGame::Awake() {
    live() = handleAs<QuitGame>();
}

void QuitGame::OnDestroy() {
    // Only the instance still in the slot may empty it, as a newer one may have replaced it in
    // Awake.
    if (live().get() == this) live().reset();
}

void QuitGame::ShowConfirmDialog() {
    DialogController* dialogs = DialogController::Live();
    if (!dialogs) return;
    // Calling an empty std::function throws, so its presence is tested first.
    const bool promote = hasQuitPromotion && hasQuitPromotion();
    dialogs->ShowDialog(promote ? DialogType::PromoteQuit : DialogType::QuitGame,
                        DialogShow::REPLACE_CURRENT);
}

}  // namespace hexfill
