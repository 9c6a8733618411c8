/*
 * Fixes a button's level and look once, at start, and uses the stored level when clicked. Start
 * reads GameState::chosenWorld and asks LevelSelection how far that world is unlocked, so the
 * world has to be chosen before the button starts.
 */
#include "screens/button_level.h"

#include <string>

#include "framework/game_state.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "screens/level_selection.h"

namespace hexfill {

void ButtonLevel::Start() {
    MyButton::Start();
    const engine::Object* page = object()->parent();
    // The third button on the second page gets 2 + 20 * 1 + 1 = 23. Without a parent the page
    // counts as the first.
    level_ = object()->siblingIndex() + PER_PAGE * (page ? page->siblingIndex() : 0) + 1;
    if (engine::Text* text = levelText.get()) text->text = std::to_string(level_);

    const int32_t world = GameState::chosenWorld;
    const int32_t unlocked = LevelSelection::UnlockLevel(world);
    // A page may hold more buttons than a short world has levels: those stay locked.
    const bool exists = level_ <= LevelSelection::LevelCount(world);
    // Existence is tested first: in a world of 30 levels, all passed, the unlock level is 31, and
    // button 31 would otherwise look current.
    look_ = !exists              ? Look::Locked
            : level_ < unlocked  ? Look::Pass
            : level_ == unlocked ? Look::Current
                                 : Look::Locked;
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
    LevelSelection::Open(GameState::chosenWorld, level_);
    MyButton::OnButtonClick();
}

}  // namespace hexfill
