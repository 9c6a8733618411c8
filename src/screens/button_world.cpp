/*
 * Takes its world from the button's place at start, and on a click stores it in
 * GameState::chosenWorld before asking for the scene whose level buttons read it.
 */
#include "screens/button_world.h"

#include <string>

#include "framework/c_utils.h"
#include "framework/game_state.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "screens/level_selection.h"

namespace hexfill {
namespace {

// The level-selection screen's build index in the scene table.
constexpr int SELECT_LEVEL_SCENE = 2;

}  // namespace

void ButtonWorld::Start() {
    MyButton::Start();
    world_ = object()->siblingIndex() + 1;
    // The unlock level is the first one not passed, so one less is the number passed: 13 in a
    // world of 60 shows "12/60".
    if (engine::Text* text = progressText.get())
        text->text = std::to_string(LevelSelection::UnlockLevel(world_) - 1) + "/" +
                     std::to_string(LevelSelection::LevelCount(world_));
}

void ButtonWorld::OnButtonClick() {
    GameState::chosenWorld = world_;
    CUtils::LoadScene(SELECT_LEVEL_SCENE, true);
    MyButton::OnButtonClick();
}

}  // namespace hexfill
