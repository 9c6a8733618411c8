#include "screens/dialog_overlay.h"

#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "screens/dialog_controller.h"

namespace hexfill {

void DialogOverlay::Start() {
    DialogController* controller = DialogController::Live();
    Listen(controller);
    // A dialog shown before this started (in the scene's first frame) is already open.
    ShowImage(controller && controller->IsDialogShowing());
    sceneLoadedId_ = engine::SceneManager::AddSceneLoaded([this](const engine::Scene&) {
        // The dialogs of the old scene are gone; an overlay that outlives it listens to the new one.
        ShowImage(false);
        Unlisten();
        Listen(DialogController::Live());
    });
    sceneLoadedSet_ = true;
}

void DialogOverlay::OnDestroy() {
    Unlisten();
    if (sceneLoadedSet_) engine::SceneManager::RemoveSceneLoaded(sceneLoadedId_);
    sceneLoadedSet_ = false;
}

void DialogOverlay::Listen(DialogController* controller) {
    if (!controller) return;
    listened_ = controller->handleAs<DialogController>();
    controller->onDialogsOpened.AddListener({this, &DialogOverlay::OnDialogsOpened});
    controller->onDialogsClosed.AddListener({this, &DialogOverlay::OnDialogsClosed});
}

void DialogOverlay::Unlisten() {
    DialogController* controller = listened_.get();
    listened_.reset();
    if (!controller) return;
    controller->onDialogsOpened.RemoveListener({this, &DialogOverlay::OnDialogsOpened});
    controller->onDialogsClosed.RemoveListener({this, &DialogOverlay::OnDialogsClosed});
}

void DialogOverlay::OnDialogsOpened() {
    ShowImage(true);
}

void DialogOverlay::OnDialogsClosed() {
    ShowImage(false);
}

void DialogOverlay::ShowImage(bool shown) {
    if (auto* image = object()->GetComponent<engine::Image>()) image->SetEnabled(shown);
}

}  // namespace hexfill
