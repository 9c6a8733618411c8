#include "screens/button_level.h"

#include <string>

#include "framework/c_utils.h"
#include "framework/game_state.h"
#include "framework/level_controller.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"

namespace hexfill {
namespace {

// The build index of the scene a level button opens.
constexpr int LEVEL_SCENE = 3;

}  // namespace

void ButtonLevel::Start() {
    MyButton::Start();
    const engine::Object* page = object()->parent();
    level_ = object()->siblingIndex() + PER_PAGE * (page ? page->siblingIndex() : 0) + 1;
    if (engine::Text* text = levelText.get()) text->text = std::to_string(level_);

    const int32_t unlocked = LevelController::GetUnlockLevel(GameState::chosenWorld);
    look_ = level_ < unlocked ? Look::Pass : level_ == unlocked ? Look::Current : Look::Locked;
    if (engine::Object* o = pass.get()) o->SetActive(look_ == Look::Pass);
    if (engine::Object* o = current.get()) o->SetActive(look_ == Look::Current);
    if (engine::Object* o = locked.get()) o->SetActive(look_ == Look::Locked);
    if (look_ == Look::Locked) {
        if (engine::Text* text = levelText.get()) text->object()->SetActive(false);
        if (engine::Button* b = button.get()) b->interactable = false;
    }
}

void ButtonLevel::OnButtonClick() {
    GameState::chosenLevel = level_;
    CUtils::LoadScene(LEVEL_SCENE, true);
    MyButton::OnButtonClick();
}

}  // namespace hexfill
