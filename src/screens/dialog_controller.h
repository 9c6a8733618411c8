#pragma once
// The dialogs of a scene: one controller per scene, with a template for each kind of dialog it can
// show. Every showing is a fresh copy of the template, placed under the controller; the open dialogs
// are kept on a stack, and when the top one closes the one below it shows again.
//
//   DialogController::Live()->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
//
// The controller does not survive scene loads: the newest one created is the scene's.
#include <string>
#include <vector>

#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/listener_list.h"
#include "platform/engine/objects/object.h"
#include "screens/dialog.h"
#include "screens/dialog_show.h"
#include "screens/dialog_type.h"

namespace hexfill {

class DialogController : public engine::Component {
  public:
    // The scene's controller, or null.
    static DialogController* Live();

    engine::Handle<Dialog> current;  // the dialog on top
    // Indexed by DialogType; a kind the scene does not show has an empty template.
    std::vector<engine::Template<Dialog>> baseDialogs;
    engine::ListenerList<> onDialogsOpened{"DialogController.onDialogsOpened"};  // after every show
    engine::ListenerList<> onDialogsClosed{"DialogController.onDialogsClosed"};  // the last one closed
    std::vector<engine::Handle<Dialog>> dialogs;  // the open dialogs, the top last

    // Shows a dialog of this kind unless another is showing.
    void ShowDialog(int type);
    void ShowDialog(DialogType type, DialogShow option);
    void ShowDialog(Dialog* dialog, DialogShow option);
    // A new, inactive copy of the kind's template under the controller; null (and an error in the
    // log) when the scene has no template for it. A copy is made even if it will not be shown.
    Dialog* GetDialog(DialogType type);

    // A copy of the YesNo template with these texts and answers, shown with `option`.
    void ShowYesNoDialog(const std::string& title, const std::string& content,
                         engine::Callback<> onYesListener, engine::Callback<> onNoListener,
                         DialogShow option = DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    // A copy of the Ok template with these texts and answer, shown with `option`.
    void ShowOkDialog(const std::string& title, const std::string& content, engine::Callback<> onOkListener,
                      DialogShow option = DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);

    void CloseCurrentDialog();
    // Closes the current dialog if it is of this kind.
    void CloseDialog(DialogType type);
    bool IsDialogShowing() const { return bool(current); }
    bool IsDialogShowing(DialogType type) const;

    void OnOneDialogOpened(Dialog* dialog);
    // Pops the closed dialog and shows the one below, or tells that the last one has closed.
    void OnOneDialogClosed(Dialog* dialog);

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace hexfill
