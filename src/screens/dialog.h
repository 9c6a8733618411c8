#pragma once
// The base of every dialog: a component on the root object of a copy of a dialog template. A copy
// is made for each showing and destroyed when it closes; copies never go back to the template.
//
// While it is shown a dialog answers the back key by closing itself. Closing is idempotent, so a
// button and the back key closing the same dialog in one frame do no harm.
#include <string>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/listener_list.h"
#include "screens/dialog_type.h"

namespace engine {
class Object;
}

namespace hexfill {

class Dialog : public engine::Component {
  public:
    // The objects that hold the title and message texts, if the dialog has them.
    engine::Handle<engine::Object> title;
    engine::Handle<engine::Object> message;

    engine::ListenerList<Dialog*> onDialogOpened{"Dialog.onDialogOpened"};
    // The dialog controller hears every dialog it shows close through this.
    engine::ListenerList<Dialog*> onDialogClosed{"Dialog.onDialogClosed"};
    // Raised once the dialog has closed and its object is on its way out.
    engine::ListenerList<> onDialogCompleteClosed{"Dialog.onDialogCompleteClosed"};
    // For dialogs with a close button of their own; the base never raises it.
    engine::ListenerList<Dialog*> onButtonCloseClicked{"Dialog.onButtonCloseClicked"};

    DialogType dialogType = DialogType::QuitGame;  // set from the template index when copied
    bool isShowing = false;

    // Answers the back key, activates the object and raises onDialogOpened.
    virtual void Show();
    // Raises onDialogClosed, stops answering the back key, destroys the object (at the end of the
    // frame) and raises onDialogCompleteClosed. Nothing when the dialog is not showing.
    virtual void Close();
    // Subclasses act here once the dialog is gone; the base only stops listening.
    virtual void OnDialogCompleteClosed();
    // Deactivates the dialog, kept for later; it stays registered for the back key.
    void Hide();
    bool IsShowing() const { return isShowing; }

    // The texts of the title and message objects; nothing when the dialog has no such object.
    void SetTitle(const std::string& text);
    void SetMessage(const std::string& text);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void RemoveBackKeyCallback();
    bool backKeyRegistered_ = false;
};

}  // namespace hexfill
