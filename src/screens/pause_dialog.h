#pragma once
// The pause dialog over the board. Its replay button sends every piece back to the tray; its sound
// and music switches and its close button are wired in the scene.
#include "screens/dialog.h"

namespace hexfill {

class PauseDialog : public Dialog {
  public:
    void OnReplayClick();
};

}  // namespace hexfill
