/*
 * Connects the click handler at start and disconnects it on destruction.
 */
#include "framework/my_button.h"

#include "framework/sound.h"
#include "platform/engine/objects/object.h"

namespace hexfill {

void MyButton::Start() {
    engine::Button* found = object()->GetComponent<engine::Button>();
    if (!found) return;
    button = found->handleAs<engine::Button>();
    // Virtual: a subclass's own OnButtonClick is the one called.
    found->onClick.AddListener({this, &MyButton::OnButtonClick});
}

void MyButton::OnDestroy() {
    // The handle is tested because the button may be gone already, or Start may have found none;
    // removal names the same object-and-method pair that was added.
    if (button) button->onClick.RemoveListener({this, &MyButton::OnButtonClick});
}

void MyButton::OnButtonClick() {
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
}

}  // namespace hexfill
