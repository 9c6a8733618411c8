#pragma once
// The dimming full-screen image behind the dialogs: shown while any dialog is open, hidden when the
// last one closes and after a scene load. Being a pointer target while shown, it also keeps the
// scene below from being touched.
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"

namespace hexfill {

class DialogController;

class DialogOverlay : public engine::Component {
  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void Listen(DialogController* controller);
    void Unlisten();
    void OnDialogsOpened();
    void OnDialogsClosed();
    void ShowImage(bool shown);

    engine::Handle<DialogController> listened_;
    int sceneLoadedId_ = 0;
    bool sceneLoadedSet_ = false;
};

}  // namespace hexfill
