/*
 * Flips only after the base class has handled the click, so MyButton::OnButtonClick runs with the
 * old isOn.
 */
#include "framework/t_button.h"

#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/object.h"

namespace hexfill {

void TButton::SetIsOn(bool value) {
    isOn = value;
    if (engine::Image* image = object()->GetComponent<engine::Image>()) image->sprite = isOn ? on : off;
}

void TButton::OnButtonClick() {
    MyButton::OnButtonClick();
    SetIsOn(!isOn);
}

}  // namespace hexfill
