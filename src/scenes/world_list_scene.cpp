// The world list (build index 1): the header, the card with the levels cleared in the whole game,
// one row per world in a scroll view, and the place for the cross-promotion banner at the bottom.
#include <string>

#include "framework/load_scene0.h"
#include "framework/play_sound_on_button_click.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/rect_mask.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/scroll_rect.h"
#include "platform/i18n/localization.h"
#include "rules/hex_grid.h"
#include "scenes/application_template.h"
#include "scenes/cross_promotion_banner.h"
#include "scenes/flow_screens.h"
#include "scenes/hex_looks.h"
#include "scenes/scene_kit.h"
#include "scenes/screen_header.h"
#include "scenes/world_colours.h"
#include "screens/base_controller.h"
#include "screens/world_controller.h"
#include "screens/world_row_controller.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::TextAlign;
using engine::Vec2;
using engine::Vec3;

// Cards and rows share one width: it leaves a margin on the narrowest phones.
constexpr float CARD_WIDTH = 780;
constexpr float EDGE = 3;

constexpr float TOTALS_Y = 620;
constexpr float TOTALS_HEIGHT = 210;

// The rows' scroll view, between the totals card and the banner's place.
constexpr float LIST_TOP = 480;
constexpr float LIST_BOTTOM = -700;
constexpr float ROW_HEIGHT = 196;
constexpr float ROW_SPACING = 226;
constexpr float ROW_RADIUS = 40;

constexpr Vec2 BANNER_SIZE{900, 200};
constexpr float BANNER_Y = -815;

// A rounded card with a hairline edge: the edge is the returned object's image, the face its child.
Object* MakeCard(Object* parent, const std::string& name, Vec2 size, float radius, Vec3 at, bool touchable) {
    Object* card = MakeImage(parent, name, {size.x + 2 * EDGE, size.y + 2 * EDGE},
                             Sprite::Rounded(radius + EDGE), palette::PANEL_EDGE, at, touchable)
                       ->object();
    MakeImage(card, "face", size, Sprite::Rounded(radius), palette::PANEL);
    return card;
}

constexpr float BADGE_SCALE = 1.45f;
constexpr Vec2 BADGE{WIDTH * BADGE_SCALE, HEIGHT* BADGE_SCALE};

engine::Template<WorldRowController> RowTemplate() {
    return {"WorldRow", [](Object* parent) {
                constexpr float LEFT = -CARD_WIDTH / 2;
                Object* row = MakeCard(parent, "worldRow", {CARD_WIDTH, ROW_HEIGHT}, ROW_RADIUS, {}, true);
                auto* group = row->AddComponent<engine::CanvasGroup>();
                auto* controller = row->AddComponent<WorldRowController>();
                controller->canvasGroup = group->handleAs<engine::CanvasGroup>();

                // The badge: a piece of the world's colour with its number.
                constexpr float BADGE_X = LEFT + 36 + BADGE.x / 2;
                MakeImage(row, "badgeRim", BADGE + Vec2{10, 9}, Sprite::Hexagon(looks::UNDERLAY),
                          palette::UNDERLAY, {BADGE_X, 0, 0});
                auto* badge = MakeImage(row, "badge", BADGE, Sprite::Hexagon(looks::PIECE), WorldColour(0),
                                        {BADGE_X, 0, 0}, true);
                controller->badge = badge->handleAs<engine::Image>();
                // The badge is a button of its own: it opens the world's levels to pick one.
                auto* badgeButton = badge->object()->AddComponent<engine::Button>();
                badgeButton->pressedScale = 0.92f;
                badgeButton->onClick.AddListener({controller, &WorldRowController::OnBadgeClick});
                badge->object()->AddComponent<PlaySoundOnButtonClick>();
                controller->badgeColors = WorldColours();
                controller->txtBadge = MakeText(badge->object(), "number", "", 52, {BADGE.x, BADGE.y},
                                                {0, 2, 0}, palette::BACKGROUND, true)
                                           ->handleAs<engine::Text>();

                // The name over the bar of cleared levels.
                constexpr float TEXT_LEFT = BADGE_X + BADGE.x / 2 + 34;
                constexpr float BAR_WIDTH = 330, BAR_HEIGHT = 16;
                // The name keeps clear of the count at the right end, however long it is in a language.
                constexpr float COUNT_WIDTH = 150, COUNT_X = CARD_WIDTH / 2 - 84 - COUNT_WIDTH / 2;
                constexpr float NAME_WIDTH = COUNT_X - COUNT_WIDTH / 2 - 12 - TEXT_LEFT;
                controller->txtWorldName =
                    MakeText(row, "worldName", "", 54, {NAME_WIDTH, 70}, {TEXT_LEFT + NAME_WIDTH / 2, 30, 0},
                             palette::TEXT, true, TextAlign::MiddleLeft)
                        ->handleAs<engine::Text>();
                constexpr float BAR_X = TEXT_LEFT + BAR_WIDTH / 2;
                Object* bar = MakeImage(row, "progressBar", {BAR_WIDTH, BAR_HEIGHT},
                                        Sprite::Rounded(BAR_HEIGHT / 2), palette::UNDERLAY, {BAR_X, -38, 0})
                                  ->object();
                Object* fill = MakeImage(bar, "fill", {BAR_HEIGHT, BAR_HEIGHT},
                                         Sprite::Rounded(BAR_HEIGHT / 2), palette::ACCENT)
                                   ->object();
                controller->progressFill = fill->handle();
                controller->progressWidth = BAR_WIDTH;

                // The count and a chevron at the right end.
                constexpr float RIGHT = CARD_WIDTH / 2;
                controller->txtStar = MakeText(row, "cleared", "", 44, {COUNT_WIDTH, 70}, {COUNT_X, 0, 0},
                                               palette::TEXT, true, TextAlign::MiddleRight)
                                          ->handleAs<engine::Text>();
                MakeText(row, "chevron", ReadsRightToLeft() ? "\u2039" : "\u203a", 64, {40, 90},
                         {RIGHT - 44, 4, 0}, palette::TEXT_DIM, true);
                // A reader from the right finds the badge at the right and the chevron at the left.
                MirrorForReading(row);
                controller->fillsFromRight = ReadsRightToLeft();

                auto* button = row->AddComponent<engine::Button>();
                button->targetGraphic =
                    row->FindChild("face")->GetComponent<engine::Image>()->handleAs<engine::Graphic>();
                button->pressedScale = 0.97f;
                button->onClick.AddListener({controller, &WorldRowController::OnClick});
                row->AddComponent<PlaySoundOnButtonClick>();
                return controller;
            }};
}

// The card with the levels cleared in the whole game, beside a little flower of hexagons.
engine::Text* MakeTotalsCard(Object* ui) {
    Object* card = MakeCard(ui, "totals", {CARD_WIDTH, TOTALS_HEIGHT}, 48, {0, TOTALS_Y, 0}, false);
    constexpr float S = 0.78f;
    constexpr Vec2 CELL{WIDTH * S, HEIGHT * S};
    constexpr float DX = WIDTH * 0.75f * S, DY = HEIGHT * S;
    const Vec3 flowerAt{-CARD_WIDTH / 2 + 130, 0, 0};
    Object* flower = MakeNode(card, "emblem", flowerAt);
    const Vec3 around[] = {{0, DY, 0},  {DX, DY / 2, 0},   {DX, -DY / 2, 0},
                           {0, -DY, 0}, {-DX, -DY / 2, 0}, {-DX, DY / 2, 0}};
    MakeImage(flower, "heart", CELL, Sprite::Hexagon(looks::PIECE), palette::ACCENT);
    for (int i = 0; i < 6; ++i)
        MakeImage(flower, "petal" + std::to_string(i), CELL, Sprite::Hexagon(looks::PIECE), WorldColour(i),
                  around[i]);

    constexpr float TEXT_LEFT = -CARD_WIDTH / 2 + 270;
    constexpr float TEXT_WIDTH = CARD_WIDTH / 2 - 40 - TEXT_LEFT;
    MakeText(card, "caption", Term("UI/LevelsCleared"), 38, {TEXT_WIDTH, 56},
             {TEXT_LEFT + TEXT_WIDTH / 2, 46, 0}, palette::TEXT_DIM, false, TextAlign::MiddleLeft);
    engine::Text* count =
        MakeText(card, "starReceived", "", 88, {TEXT_WIDTH, 90}, {TEXT_LEFT + TEXT_WIDTH / 2, -30, 0},
                 palette::ACCENT, true, TextAlign::MiddleLeft);
    MirrorForReading(card);
    return count;
}

}  // namespace

void BuildWorldScene() {
    const Stage stage = MakeStage("Canvas");
    FitToScreen(stage);
    Object* ui = stage.root;
    // The base does what every screen does (the application-wide objects, the entry count, the
    // music); the world controller runs the list.
    Object* controllerObj = MakeNode(ui, "controller");
    controllerObj->AddComponent<BaseController>(
        BaseController::Setup{ApplicationTemplate(), "World", Music::Type::MainMusic});
    controllerObj->AddComponent<LoadScene0>();

    const ScreenHeader header = MakeScreenHeader(ui, Term("UI/Worlds"), "backButton");
    engine::Text* totals = MakeTotalsCard(ui);

    // The rows' scroll view: it moves only when there are more worlds than fit.
    constexpr float LIST_HEIGHT = LIST_TOP - LIST_BOTTOM;
    // It spans the screen's width, so a row sliding in shows from the screen's edge.
    auto* viewport = MakeImage(ui, "worldList", {0, LIST_HEIGHT}, Sprite{}, Color{0, 0, 0, 0}, {}, true);
    Object* view = viewport->object();
    view->layout().anchored = true;
    view->layout().anchorMin = {0, 0.5f};
    view->layout().anchorMax = {1, 0.5f};
    view->layout().anchoredPosition = {0, (LIST_TOP + LIST_BOTTOM) / 2};
    view->AddComponent<engine::RectMask>();
    Object* rows = MakeNode(view, "rows", {0, LIST_HEIGHT / 2, 0});
    rows->SetPivot({0.5f, 1});
    rows->SetSize({CARD_WIDTH + 80, 0});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = rows->handle();
    scroll->horizontal = false;

    auto* controller = controllerObj->AddComponent<WorldController>();
    controller->rowAppearSound = engine::AudioClip::Load("sounds/row_appear.wav");
    controller->starReceived = totals->handleAs<engine::Text>();
    controller->rowTemplate = RowTemplate();
    controller->rowContainer = rows->handle();
    controller->rowSpacing = ROW_SPACING;
    header.back->onClick.AddListener({controller, &WorldController::OnBackClicked});
    header.back->object()->AddComponent<PlaySoundOnButtonClick>();

    // The cross-promotion banner, shown when the remote values describe another app of ours.
    Object* slot = MakeNode(ui, "CrossPromotionSlot", {0, BANNER_Y, 0});
    slot->SetSize(BANNER_SIZE);
    BuildCrossPromotionBanner(slot);
}

}  // namespace hexfill::scenes
