#pragma once
// A two-state button: each click flips it and shows the matching picture on its object's image.
#include "framework/my_button.h"
#include "platform/engine/drawing/sprite.h"

namespace hexfill {

class TButton : public MyButton {
  public:
    bool isOn = false;
    engine::Sprite on;
    engine::Sprite off;

    bool IsOn() const { return isOn; }
    // Stores the state and shows `on` or `off`.
    void SetIsOn(bool value);

    // The click sound, then the flip.
    void OnButtonClick() override;
};

}  // namespace hexfill
