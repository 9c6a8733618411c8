#pragma once
// A message with one button, which runs its answer between two clicks of the button sound and
// closes the dialog.
#include "platform/engine/objects/callback.h"
#include "screens/dialog.h"

namespace hexfill {

class OkDialog : public Dialog {
  public:
    engine::Callback<> onOkClick;

    virtual void OnOkClick();
};

}  // namespace hexfill
