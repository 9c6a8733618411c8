#include "puzzle/hint_text.h"

#include <string>

#include "framework/game_state.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"

namespace hexfill {

void HintText::Start() {
    GameState::hint.onValueChanged.AddListener({this, &HintText::OnValueChanged});
    OnValueChanged();
}

void HintText::OnDestroy() {
    // The count outlives every scene: leave its list as it was found.
    GameState::hint.onValueChanged.RemoveListener({this, &HintText::OnValueChanged});
}

void HintText::OnValueChanged() {
    if (auto* label = object()->GetComponent<engine::Text>())
        label->text = std::to_string(GameState::hint.GetValue());
}

}  // namespace hexfill
