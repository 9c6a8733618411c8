#include "screens/dialog.h"

#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/object.h"
#include "services/application_controller.h"

namespace hexfill {
namespace {

void SetTextOf(const engine::Handle<engine::Object>& holder, const std::string& text) {
    engine::Object* o = holder.get();
    if (!o) return;
    if (auto* label = o->GetComponentInChildren<engine::Text>(true)) label->text = text;
}

}  // namespace

void Dialog::Start() {
    onDialogCompleteClosed.AddListener({this, &Dialog::OnDialogCompleteClosed});
}

void Dialog::Show() {
    if (ApplicationController* app = ApplicationController::Instance()) {
        const engine::Callback<> close(this, &Dialog::Close);
        // Every showing puts the dialog's closing on top of the back-key stack, but a dialog keeps
        // one registration at most: one shown again after the dialog above it closed must not leave
        // a second, dead entry behind that would swallow a later press of the back key.
        app->RemoveBackKeyCallback(close);
        app->RegisterBackKeyCallback(close);
        backKeyRegistered_ = true;
    }
    object()->SetActive(true);
    isShowing = true;
    onDialogOpened.Invoke(this);
}

void Dialog::Close() {
    if (!isShowing) return;
    isShowing = false;
    onDialogClosed.Invoke(this);
    RemoveBackKeyCallback();
    engine::Object::Destroy(object());
    onDialogCompleteClosed.Invoke();
}

void Dialog::Hide() {
    object()->SetActive(false);
    isShowing = false;
}

void Dialog::OnDialogCompleteClosed() {
    onDialogCompleteClosed.RemoveListener({this, &Dialog::OnDialogCompleteClosed});
}

void Dialog::SetTitle(const std::string& text) {
    SetTextOf(title, text);
}

void Dialog::SetMessage(const std::string& text) {
    SetTextOf(message, text);
}

void Dialog::OnDestroy() {
    // A dialog that goes without closing (its scene was left, say) takes its back-key entry along.
    RemoveBackKeyCallback();
}

void Dialog::RemoveBackKeyCallback() {
    if (!backKeyRegistered_) return;
    backKeyRegistered_ = false;
    if (ApplicationController* app = ApplicationController::Live())
        app->RemoveBackKeyCallback(engine::Callback<>(this, &Dialog::Close));
}

}  // namespace hexfill
