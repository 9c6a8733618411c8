#pragma once
// "Quit the game?": yes ends the run.
#include "screens/yes_no_dialog.h"

namespace hexfill {

class QuitGameDialog : public YesNoDialog {
  protected:
    void Start() override;
};

}  // namespace hexfill
