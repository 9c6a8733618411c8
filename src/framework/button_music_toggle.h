#pragma once
// The music switch: the click sound, the flip, the new setting stored and applied to the track, and
// the click sound once more.
#include "framework/t_button.h"

namespace hexfill {

class ButtonMusicToggle : public TButton {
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
