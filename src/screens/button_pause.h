#pragma once
// The pause button of the play scene: a click sounds and opens a fresh pause dialog in place of
// whatever dialog is open.
#include "framework/my_button.h"

namespace hexfill {

class ButtonPause : public MyButton {
  public:
    void OnButtonClick() override;
};

}  // namespace hexfill
