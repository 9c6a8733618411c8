#pragma once
// The switch of the colour-blind marks: a click flips, saves and applies the setting, and every piece
// on the screen shows or drops its marks at once.
#include "framework/t_button.h"

namespace hexfill::scenes {

class ButtonMarksToggle : public TButton {
  public:
    void OnButtonClick() override;

  protected:
    void Start() override;
};

}  // namespace hexfill::scenes
