#pragma once
// A framework button that clicks and goes to another scene: the world list unless told otherwise,
// behind the screen fader when asked to.
#include <cstdint>

#include "framework/my_button.h"

namespace hexfill {

class ButtonPlay : public MyButton {
  public:
    int32_t gotoIndex = 1;
    bool useScreenFader = false;

    void OnButtonClick() override;
};

}  // namespace hexfill
