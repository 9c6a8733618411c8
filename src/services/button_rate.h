#pragma once
// The rate button: after the button sound it opens the game's store page (CUtils::RateGame). It
// leaves the rate prompt's count alone, so the prompt may still come after the player used it.
#include "framework/my_button.h"

namespace hexfill {

class ButtonRate : public MyButton {
  public:
    void OnButtonClick() override;
};

}  // namespace hexfill
