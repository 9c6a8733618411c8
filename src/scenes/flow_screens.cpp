// The screen a level button of the framework's selection screen opens (build index 3): the chosen
// world and level, and the way back to the level-selection screen.
#include "scenes/flow_screens.h"

#include <string>

#include "framework/const.h"
#include "framework/game_state.h"
#include "framework/load_scene0.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "platform/i18n/localization.h"
#include "rules/hex_grid.h"
#include "scenes/application_template.h"
#include "scenes/dialog_templates.h"
#include "scenes/hex_looks.h"
#include "scenes/scene_kit.h"
#include "scenes/scene_table.h"
#include "scenes/screen_header.h"
#include "scenes/world_colours.h"
#include "screens/base_controller.h"
#include "screens/button_play.h"

namespace hexfill::scenes {
namespace {

using engine::Object;
using engine::Sprite;
using engine::Vec2;

// The framework's world names are the catalogue's terms; a world beyond them shows its number.
std::string WorldNameOf(int32_t world) {
    if (world >= 1 && world <= int32_t(Const::WORLD_NAME.size()))
        return Term("World/" + std::string(Const::WORLD_NAME[size_t(world - 1)]));
    return std::to_string(world);
}

}  // namespace

void BuildLevelScene() {
    const Stage stage = MakeStage("Canvas");
    FitToScreen(stage);
    Object* ui = stage.root;
    Object* controller = MakeNode(ui, "controller");
    controller->AddComponent<BaseController>(
        BaseController::Setup{ApplicationTemplate(), "Level", Music::Type::MainMusic});
    controller->AddComponent<LoadScene0>();

    const ScreenHeader header = MakeScreenHeader(ui, Term("UI/Level"), "backButton");
    auto* back = header.back->object()->AddComponent<ButtonPlay>();
    back->gotoIndex = SELECT_LEVEL_SCENE;
    back->useScreenFader = true;

    // The level as a big piece in its world's colour, on a card with the world's name.
    const int32_t world = GameState::chosenWorld, level = GameState::chosenLevel;
    Object* panel = MakeDialogPanel(MakeNode(ui, "chosen", {0, 40, 0}), {780, 880});
    MakeText(panel, "worldName", WorldNameOf(world), 64, {700, 90}, {0, 320, 0}, palette::TEXT, true);
    constexpr float S = 3.4f;
    const Vec2 size{WIDTH * S, HEIGHT * S};
    MakeImage(panel, "rim", size + Vec2{20, 18}, Sprite::Hexagon(looks::UNDERLAY), palette::UNDERLAY,
              {0, 20, 0});
    auto* badge = MakeImage(panel, "levelBadge", size, Sprite::Hexagon(looks::PIECE), WorldColour(world - 1),
                            {0, 20, 0});
    MakeText(badge->object(), "levelNumber", std::to_string(level), 120, size, {0, 4, 0}, palette::BACKGROUND,
             true);
    MakeText(panel, "levelName", Term("UI/Level") + " " + std::to_string(level), 48, {700, 70}, {0, -260, 0},
             palette::TEXT_DIM, true);
}

}  // namespace hexfill::scenes
