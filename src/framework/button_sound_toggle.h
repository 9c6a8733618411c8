#pragma once
// The sound switch. A click sounds on the old setting, flips, stores and applies the new setting and
// sounds again on it, so exactly one of the two clicks starts audible, whichever way it goes.
#include "framework/t_button.h"

namespace hexfill {

class ButtonSoundToggle : public TButton {
  public:
    void OnButtonClick() override;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // Shows the stored switch; also when another toggle of it (the pause dialog's) changes it.
    void ShowSwitch();
};

}  // namespace hexfill
