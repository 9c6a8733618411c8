/*
 * Turns a request for a kind of dialog into a copy of its template and keeps the open dialogs on a
 * stack, with `current` as its top. Requests by kind or by text get their copy from GetDialog and
 * end in the ShowDialog overload that takes a Dialog, which applies the option, listens to the
 * copy and pushes it. A closing dialog comes back through OnOneDialogClosed, which takes it off
 * the stack and shows the one below, or raises onDialogsClosed when none is left.
 */
#include "screens/dialog_controller.h"

#include <utility>
#include <vector>

#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"
#include "screens/ok_dialog.h"
#include "screens/yes_no_dialog.h"

namespace hexfill {
namespace {

engine::Handle<DialogController>& live() {
    static engine::Resettable<engine::Handle<DialogController>> h;
    return h.value;
}

}  // namespace

DialogController* DialogController::Live() {
    return live().get();
}

void DialogController::Awake() {
    live() = handleAs<DialogController>();
}

void DialogController::OnDestroy() {
    // A newer controller may have taken the slot in its Awake before this one is destroyed;
    // clearing it regardless would leave the new scene without a controller.
    if (live().get() == this) live().reset();
}

void DialogController::ShowDialog(int type) {
    // An index with no template needs no check here: GetDialog refuses it, a negative one too
    // since it becomes a huge size_t, and the overload below ignores the null.
    ShowDialog(GetDialog(DialogType(type)), DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

void DialogController::ShowDialog(DialogType type, DialogShow option) {
    ShowDialog(GetDialog(type), option);
}

void DialogController::ShowDialog(Dialog* dialog, DialogShow option) {
    if (!dialog) return;
    if (Dialog* open = current.get()) {
        switch (option) {
            case DialogShow::DONT_SHOW_IF_OTHERS_SHOWING:
                // The copy was made before the option was looked at, so a refused one has to go or
                // it would stay inactive under the controller.
                engine::Object::Destroy(dialog->object());
                return;
            case DialogShow::REPLACE_CURRENT:
                open->Close();  // pops it, and may show the one below it again
                break;
            case DialogShow::STACK:
                open->Hide();
                break;
            case DialogShow::SHOW_PREVIOUS:
            case DialogShow::OVER_CURRENT:
                break;
        }
    }
    // Set before Show, so listeners to onDialogOpened and onDialogsOpened already find this dialog
    // as the current one.
    current = dialog->handleAs<Dialog>();
    // A dialog shown again is still on the stack from its first showing. A second entry would
    // bring it up once more after it closed, as its object lives until the end of the frame.
    if (option != DialogShow::SHOW_PREVIOUS) {
        dialog->onDialogOpened.AddListener({this, &DialogController::OnOneDialogOpened});
        dialog->onDialogClosed.AddListener({this, &DialogController::OnOneDialogClosed});
        dialogs.push_back(dialog->handleAs<Dialog>());
    }
    dialog->Show();
    onDialogsOpened.Invoke();
}

Dialog* DialogController::GetDialog(DialogType type) {
    const auto index = size_t(type);
    if (index >= baseDialogs.size() || !baseDialogs[index]) {
        engine::Log::Error("DialogController: this scene has no dialog template " + std::to_string(index));
        return nullptr;
    }
    Dialog* copy = baseDialogs[index].Instantiate(object());
    if (!copy) return nullptr;
    copy->dialogType = type;
    engine::Object* o = copy->object();
    o->SetLocalPosition({});
    // Hidden until shown: a copy that is refused never reaches the screen.
    o->SetActive(false);
    return copy;
}

void DialogController::ShowYesNoDialog(const std::string& title, const std::string& content,
                                       engine::Callback<> onYesListener, engine::Callback<> onNoListener,
                                       DialogShow option) {
    auto* dialog = dynamic_cast<YesNoDialog*>(GetDialog(DialogType::YesNo));
    if (!dialog) return;
    // Texts and answers go in while the copy is still inactive. If the option refuses the dialog,
    // they go with the copy and neither answer is run by it.
    dialog->SetTitle(title);
    dialog->SetMessage(content);
    dialog->onYesClick = std::move(onYesListener);
    dialog->onNoClick = std::move(onNoListener);
    ShowDialog(dialog, option);
}

void DialogController::ShowOkDialog(const std::string& title, const std::string& content,
                                    engine::Callback<> onOkListener, DialogShow option) {
    auto* dialog = dynamic_cast<OkDialog*>(GetDialog(DialogType::Ok));
    if (!dialog) return;
    dialog->SetTitle(title);
    dialog->SetMessage(content);
    dialog->onOkClick = std::move(onOkListener);
    ShowDialog(dialog, option);
}

void DialogController::CloseCurrentDialog() {
    if (Dialog* open = current.get()) open->Close();
}

void DialogController::CloseDialog(DialogType type) {
    if (Dialog* open = current.get(); open && open->dialogType == type) open->Close();
}

bool DialogController::IsDialogShowing(DialogType type) const {
    const Dialog* open = current.get();
    return open && open->dialogType == type;
}

void DialogController::OnOneDialogOpened(Dialog* /*dialog*/) {}

void DialogController::OnOneDialogClosed(Dialog* dialog) {
    if (!(current == dialog)) {
        // One below the top closed (under a dialog shown over it): it leaves the stack now, or the top
        // closing later would show it again, closed and on its way out, and the stack would never
        // tell that its last dialog has gone.
        std::erase_if(dialogs, [dialog](const engine::Handle<Dialog>& d) { return d == dialog; });
        return;
    }
    // Cleared before anything is raised, so listeners to onDialogsClosed find no dialog showing;
    // the closed one's object still exists at this point and would count as open.
    current.reset();
    if (!dialogs.empty()) dialogs.pop_back();
    // A dialog destroyed without closing has nothing left to show.
    while (!dialogs.empty() && !dialogs.back()) dialogs.pop_back();
    if (dialogs.empty()) {
        onDialogsClosed.Invoke();
        return;
    }
    // With A hidden under B by STACK, closing B leaves A as the last entry: Show activates it
    // again and moves its closing to the top of the back-key stack.
    ShowDialog(dialogs.back().get(), DialogShow::SHOW_PREVIOUS);
}

}  // namespace hexfill
