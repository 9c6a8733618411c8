#include "puzzle/hint_text.h"

#include <string>

#include "framework/game_state.h"
#include "platform/engine/object.h"
#include "platform/engine/text.h"

namespace hexfill {

void HintText::Start() {
    engine::Handle<HintText> self = handleAs<HintText>();
    listener_ = GameState::hint.onValueChanged.Add([self] {
        if (HintText* h = self.get()) h->OnValueChanged();
    });
    OnValueChanged();
}

void HintText::OnDestroy() {
    if (listener_) GameState::hint.onValueChanged.Remove(listener_);
}

void HintText::OnValueChanged() {
    if (auto* label = object()->GetComponent<engine::Text>())
        label->text = std::to_string(GameState::hint.GetValue());
}

}  // namespace hexfill
