#include "screens/select_level_controller.h"

#include <string>

#include "framework/const.h"
#include "framework/game_state.h"
#include "framework/snap_scroll_rect.h"
#include "platform/engine/drawing/text.h"
#include "platform/i18n/localization.h"
#include "screens/button_level.h"
#include "screens/level_selection.h"

namespace hexfill {

void SelectLevelController::Start() {
    BaseController::Start();
    const int32_t world = GameState::chosenWorld;
    if (engine::Text* text = worldText.get()) {
        // The framework names only its four worlds; any other number is shown as a number. The
        // names are the catalogue's terms, so they read in the player's language.
        const bool named = world >= 1 && world <= int32_t(Const::WORLD_NAME.size());
        text->text = named ? engine::Localization::Instance().Translate(
                                 "World/" + std::string(Const::WORLD_NAME[size_t(world - 1)]))
                           : std::to_string(world);
    }
    if (SnapScrollRect* pages = scroll.get())
        pages->SetPage((LevelSelection::UnlockLevel(world) - 1) / ButtonLevel::PER_PAGE);
}

}  // namespace hexfill
