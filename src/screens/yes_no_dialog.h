#pragma once
// A question with two answers. Each button runs its answer, clicks and closes the dialog.
#include "platform/engine/objects/callback.h"
#include "screens/dialog.h"

namespace hexfill {

class YesNoDialog : public Dialog {
  public:
    engine::Callback<> onYesClick;
    engine::Callback<> onNoClick;

    virtual void OnYesClick();
    virtual void OnNoClick();
};

}  // namespace hexfill
