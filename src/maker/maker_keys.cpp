/*
 * Goes through the bindings each frame and clicks the button of every key that went down, skipping
 * empty button handles.
 */
#include "maker/maker_keys.h"

#include "platform/engine/input/input.h"

namespace hexfill {

void MakerKeys::Update() {
    if (const engine::NumberField* field = numberField.get(); field && field->isFocused()) return;
    for (const Binding& b : bindings)
        if (engine::Input::GetKeyDown(b.key))
            if (engine::Button* button = b.button.get()) button->Click();
}

}  // namespace hexfill
