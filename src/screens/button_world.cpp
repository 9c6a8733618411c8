#include "screens/button_world.h"

#include <string>

#include "framework/c_utils.h"
#include "framework/const.h"
#include "framework/game_state.h"
#include "framework/level_controller.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"

namespace hexfill {
namespace {

// The level-selection screen's build index in the scene table.
constexpr int SELECT_LEVEL_SCENE = 2;

}  // namespace

void ButtonWorld::Start() {
    MyButton::Start();
    world_ = object()->siblingIndex() + 1;
    if (engine::Text* text = progressText.get())
        text->text = std::to_string(LevelController::GetUnlockLevel(world_) - 1) + "/" +
                     std::to_string(Const::MAX_LEVEL);
}

void ButtonWorld::OnButtonClick() {
    GameState::chosenWorld = world_;
    CUtils::LoadScene(SELECT_LEVEL_SCENE, true);
    MyButton::OnButtonClick();
}

}  // namespace hexfill
