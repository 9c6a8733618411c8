#include "scenes/flow_screens.h"

#include <string>

#include "framework/load_scene0.h"
#include "platform/engine/button.h"
#include "platform/engine/image.h"
#include "platform/engine/object.h"
#include "platform/i18n/localization.h"
#include "rules/hex_grid.h"
#include "scenes/application_template.h"
#include "scenes/header_button.h"
#include "scenes/hex_looks.h"
#include "scenes/scene_kit.h"
#include "screens/base_controller.h"
#include "screens/button_play.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Vec3;

// The emblem under the title: a flower of seven board hexagons, its petals in piece colours.
void Emblem(Object* ui) {
    constexpr float S = 1.6f;  // board units to reference pixels
    const engine::Vec2 size{WIDTH * S, HEIGHT * S};
    const float dx = WIDTH * 0.75f * S, dy = HEIGHT * S;
    const Color petals[] = {Color::Rgb(0xff7a6b), Color::Rgb(0xffb547), Color::Rgb(0x9ad64f),
                            Color::Rgb(0x3ec9b6), Color::Rgb(0x52a7ff), Color::Rgb(0x8f7bff)};
    const Vec3 at[] = {{0, dy, 0},  {dx, dy / 2, 0},   {dx, -dy / 2, 0},
                       {0, -dy, 0}, {-dx, -dy / 2, 0}, {-dx, dy / 2, 0}};
    Object* flower = MakeNode(ui, "emblem", {0, 100, 0});
    MakeImage(flower, "heart", size, engine::Sprite::Hexagon(looks::CELL), palette::CELL);
    for (int i = 0; i < 6; ++i)
        MakeImage(flower, "petal" + std::to_string(i), size, engine::Sprite::Hexagon(looks::PIECE), petals[i],
                  at[i]);
}

void BuildTitledScreen(const char* sceneName, const char* titleTerm) {
    const Stage stage = MakeStage("Canvas");
    FitToScreen(stage);
    Object* ui = stage.root;
    // The screen's controller: these screens have no behaviour of their own yet, so the base does
    // the duties every screen shares.
    Object* controller = MakeNode(ui, "controller");
    controller->AddComponent<BaseController>(
        BaseController::Setup{ApplicationTemplate(), sceneName, Music::Type::MainMusic});
    controller->AddComponent<LoadScene0>();

    MakeText(ui, "title", engine::Localization::Instance().Translate(titleTerm), 76, {560, 110},
             {0, HEADER_Y, 0}, palette::TEXT, true);
    engine::Button* back = MakeHeaderButton(ui, "backButton", "UI/Back");
    auto* goBack = back->object()->AddComponent<ButtonPlay>();
    goBack->gotoIndex = 0;
    goBack->useScreenFader = true;
    Emblem(ui);
}

}  // namespace

void BuildWorldScene() {
    BuildTitledScreen("World", "UI/Worlds");
}

void BuildSelectLevelScene() {
    BuildTitledScreen("SelectLevel", "UI/SelectLevel");
}

void BuildLevelScene() {
    BuildTitledScreen("Level", "UI/Level");
}

}  // namespace hexfill::scenes
