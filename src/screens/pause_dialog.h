#pragma once
// The pause dialog over the board. Its replay button sends every piece back to the tray; its sound
// and music switches and its close button are wired in the scene. Its language and text size rows
// step to the next choice, store it and rebuild the screen in it.
#include "screens/dialog.h"

namespace hexfill {

class PauseDialog : public Dialog {
  public:
    void OnReplayClick();
    void OnLanguageClick();
    void OnTextSizeClick();

  private:
    // Applies the stored reading settings and rebuilds the current screen with them.
    void ShowReadingSettings();
};

}  // namespace hexfill
