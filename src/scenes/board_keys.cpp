#include "scenes/board_keys.h"

#include "platform/engine/input/input.h"
#include "play/main_controller.h"

namespace hexfill::scenes {

void BoardKeys::Update() {
    MainController* c = controller.get();
    // Through the controller, as the button goes: the key must check and spend the stock too.
    if (c && engine::Input::GetKeyDown('h')) c->ShowHint();
}

}  // namespace hexfill::scenes
