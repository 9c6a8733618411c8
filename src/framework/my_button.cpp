#include "framework/my_button.h"

#include "framework/sound.h"
#include "platform/engine/object.h"

namespace hexfill {

void MyButton::Start() {
    engine::Button* found = object()->GetComponent<engine::Button>();
    if (!found) return;
    button = found->handleAs<engine::Button>();
    clickListener_ = found->onClick.AddListener([self = handleAs<MyButton>()] {
        if (MyButton* b = self.get()) b->OnButtonClick();
    });
}

void MyButton::OnDestroy() {
    if (button && clickListener_) button->onClick.RemoveListener(clickListener_);
    clickListener_ = 0;
}

void MyButton::OnButtonClick() {
    if (Sound* sound = Sound::instance()) sound->PlayButton(Sound::Button::Default);
}

}  // namespace hexfill
