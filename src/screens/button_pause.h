#pragma once
// The pause button of the play scene: a click sounds and opens a fresh pause dialog in place of
// whatever dialog is open. Once the board is covered there is nothing left to pause, and a click does
// nothing.
#include "framework/my_button.h"

namespace hexfill {

class ButtonPause : public MyButton {
  public:
    void OnButtonClick() override;
};

}  // namespace hexfill
