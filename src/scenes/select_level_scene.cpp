// The framework's level-selection screen (build index 2): the chosen world's name, a hexagon tab for
// each of the framework's worlds, and the world's levels in pages of 20 in a paging list with its
// page caption, indicators and arrows.
#include <string>
#include <vector>

#include "framework/const.h"
#include "framework/game_state.h"
#include "framework/load_scene0.h"
#include "framework/my_button.h"
#include "framework/snap_scroll_rect.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/rect_mask.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/scroll_rect.h"
#include "platform/i18n/localization.h"
#include "rules/hex_grid.h"
#include "scenes/application_template.h"
#include "scenes/flow_screens.h"
#include "scenes/hex_looks.h"
#include "scenes/scene_kit.h"
#include "scenes/scene_table.h"
#include "scenes/screen_header.h"
#include "scenes/world_colours.h"
#include "screens/button_level.h"
#include "screens/button_play.h"
#include "screens/button_world.h"
#include "screens/select_level_controller.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;

constexpr int PAGES = Const::MAX_LEVEL / ButtonLevel::PER_PAGE;
constexpr int COLUMNS = 4, ROWS = ButtonLevel::PER_PAGE / COLUMNS;
static_assert(COLUMNS * ROWS == ButtonLevel::PER_PAGE);

constexpr float WORLD_NAME_Y = 715;
constexpr float TABS_Y = 560;
constexpr float TAB_SPACING = 190;
constexpr float TAB_SCALE = 1.3f;
constexpr Vec2 TAB{WIDTH * TAB_SCALE, HEIGHT* TAB_SCALE};

constexpr float CAPTION_Y = 400;
constexpr float PAGES_TOP = 355, PAGES_BOTTOM = -600;
constexpr float COLUMN_SPACING = 190, ROW_SPACING = 176;
constexpr float LEVEL_SCALE = 1.72f;
constexpr Vec2 LEVEL{WIDTH * LEVEL_SCALE, HEIGHT* LEVEL_SCALE};

constexpr float DOTS_Y = -690;
constexpr float DOT = 22, DOT_SPACING = 52;
constexpr float ARROW_X = 300;
constexpr float ARROW = 104;

// The list glides to a page in about a third of a second.
constexpr int32_t SNAP_SPEED = 120;
constexpr float SIDE_PAGE_SCALE = 0.86f;
constexpr float PAGE_SCALE_SECONDS = 0.25f;

Color Lighter(Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

// A padlock drawn in two shapes: the shackle's ring and the body.
void Padlock(Object* parent, Color ink, Color hole) {
    Object* lock = MakeNode(parent, "padlock", {0, -2, 0});
    MakeImage(lock, "shackle", {40, 46}, Sprite::Ellipse(), ink, {0, 14, 0});
    MakeImage(lock, "hole", {22, 28}, Sprite::Ellipse(), hole, {0, 14, 0});
    MakeImage(lock, "body", {54, 40}, Sprite::Rounded(9), ink, {0, -10, 0});
}

// One level button: the three looks under the number, only one of them shown.
void LevelButton(Object* page, int indexOnPage, Color worldColour) {
    const int column = indexOnPage % COLUMNS, row = indexOnPage / COLUMNS;
    const Vec3 at{(float(column) - (COLUMNS - 1) / 2.f) * COLUMN_SPACING,
                  ((ROWS - 1) / 2.f - float(row)) * ROW_SPACING, 0};
    // The button's own image is the rim every look sits on; it takes the touches.
    auto* rim = MakeImage(page, "level", LEVEL + Vec2{12, 10}, Sprite::Hexagon(looks::UNDERLAY),
                          palette::UNDERLAY, at, true);
    Object* o = rim->object();
    Object* pass = MakeImage(o, "pass", LEVEL, Sprite::Hexagon(looks::PIECE), worldColour)->object();
    Object* current = MakeNode(o, "current");
    MakeImage(current, "glow", LEVEL + Vec2{30, 26}, Sprite::Hexagon(looks::HIGHLIGHT), palette::HIGHLIGHT);
    MakeImage(current, "face", LEVEL, Sprite::Hexagon(looks::PIECE), palette::ACCENT);
    Object* locked = MakeImage(o, "locked", LEVEL, Sprite::Hexagon(looks::CELL), palette::CELL)->object();
    Padlock(locked, palette::TEXT_DIM, Lighter(palette::CELL, 0.05f));
    engine::Text* number = MakeText(o, "number", "", 50, LEVEL, {0, 2, 0}, palette::BACKGROUND, true);

    auto* button = o->AddComponent<engine::Button>();
    // A locked level keeps its own look rather than the faded one of an unusable button.
    button->disabledTint = Color::White();
    auto* level = o->AddComponent<ButtonLevel>();
    level->levelText = number->handleAs<engine::Text>();
    level->pass = pass->handle();
    level->current = current->handle();
    level->locked = locked->handle();
}

// The tabs of the framework's worlds: a hexagon with the world's number over its unlocked count.
void WorldTabs(Object* ui, int chosen) {
    Object* tabs = MakeNode(ui, "worldTabs", {0, TABS_Y, 0});
    const int count = int(Const::WORLD_NAME.size());
    for (int i = 0; i < count; ++i) {
        const bool isChosen = i + 1 == chosen;
        const Color colour = WorldColour(i);
        auto* tab = MakeImage(tabs, "world" + std::to_string(i + 1), TAB,
                              Sprite::Hexagon(isChosen ? looks::PIECE : looks::CELL),
                              isChosen ? colour : palette::CELL,
                              {(float(i) - (count - 1) / 2.f) * TAB_SPACING, 20, 0}, true);
        Object* o = tab->object();
        MakeText(o, "number", std::to_string(i + 1), 46, TAB, {0, 2, 0},
                 isChosen ? palette::BACKGROUND : colour, true);
        engine::Text* progress = MakeText(o, "progress", "", 30, {TAB_SPACING, 44}, {0, -TAB.y / 2 - 30, 0},
                                          isChosen ? palette::TEXT : palette::TEXT_DIM, isChosen);
        o->AddComponent<engine::Button>();
        o->AddComponent<ButtonWorld>()->progressText = progress->handleAs<engine::Text>();
    }
}

engine::Button* Arrow(Object* ui, const std::string& name, float x, const char* glyph) {
    auto* ring =
        MakeImage(ui, name, {ARROW, ARROW}, Sprite::Ellipse(), palette::PANEL_EDGE, {x, DOTS_Y, 0}, true);
    MakeImage(ring->object(), "face", {ARROW - 6, ARROW - 6}, Sprite::Ellipse(), palette::PANEL);
    MakeText(ring->object(), "glyph", glyph, 84, {ARROW, ARROW}, {0, 6, 0}, palette::TEXT, true);
    return ring->object()->AddComponent<engine::Button>();
}

}  // namespace

void BuildSelectLevelScene() {
    const Stage stage = MakeStage("Canvas");
    FitToScreen(stage);
    Object* ui = stage.root;
    Object* controllerObj = MakeNode(ui, "controller");
    auto* controller = controllerObj->AddComponent<SelectLevelController>(
        BaseController::Setup{ApplicationTemplate(), "SelectLevel", Music::Type::MainMusic});
    controllerObj->AddComponent<LoadScene0>();

    const ScreenHeader header = MakeScreenHeader(ui, Term("UI/SelectLevel"), "backButton");
    // The world's name has a line of its own: some languages name a world in one long word.
    controller->worldText =
        MakeText(ui, "worldName", "", 64, {780, 90}, {0, WORLD_NAME_Y, 0}, palette::TEXT, true)
            ->handleAs<engine::Text>();
    auto* back = header.back->object()->AddComponent<ButtonPlay>();
    back->gotoIndex = WORLD_SCENE;
    back->useScreenFader = true;

    const int chosen = GameState::chosenWorld;
    WorldTabs(ui, chosen);
    engine::Text* caption =
        MakeText(ui, "pageCaption", "", 40, {600, 60}, {0, CAPTION_Y, 0}, palette::TEXT_DIM, true);

    // The paging list spans the screen's width; each page is as wide as the list.
    constexpr float HEIGHT_OF_PAGES = PAGES_TOP - PAGES_BOTTOM;
    auto* viewport = MakeImage(ui, "levelPages", {0, HEIGHT_OF_PAGES}, Sprite{}, Color{0, 0, 0, 0}, {}, true);
    Object* view = viewport->object();
    view->layout().anchored = true;
    view->layout().anchorMin = {0, 0.5f};
    view->layout().anchorMax = {1, 0.5f};
    view->layout().anchoredPosition = {0, (PAGES_TOP + PAGES_BOTTOM) / 2};
    view->AddComponent<engine::RectMask>();
    Object* content = MakeNode(view, "pages");
    content->SetPivot({0, 0.5f});
    content->SetAnchors({0, 0}, {float(PAGES), 1});
    content->SetOffsets({0, 0}, {0, 0});
    const Color worldColour = WorldColour(chosen - 1);
    for (int p = 0; p < PAGES; ++p) {
        Object* page = MakeNode(content, "page" + std::to_string(p + 1));
        page->SetAnchors({float(p) / PAGES, 0}, {float(p + 1) / PAGES, 1});
        page->SetOffsets({0, 0}, {0, 0});
        for (int i = 0; i < ButtonLevel::PER_PAGE; ++i) LevelButton(page, i, worldColour);
    }
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = content->handle();
    scroll->vertical = false;
    auto* snap = view->AddComponent<SnapScrollRect>(PAGES);
    snap->speed = SNAP_SPEED;
    snap->tabName = caption->handleAs<engine::Text>();
    snap->tabNamePrefix = Term("UI/Page") + " ";
    snap->scaleItem = {true, SIDE_PAGE_SCALE, 1, PAGE_SCALE_SECONDS};
    controller->scroll = snap->handleAs<SnapScrollRect>();

    // The page indicators: a dim dot for every page, lit for the one shown.
    Object* dots = MakeNode(ui, "pageIndicators", {0, DOTS_Y, 0});
    for (int p = 0; p < PAGES; ++p) {
        const Vec3 at{(float(p) - (PAGES - 1) / 2.f) * DOT_SPACING, 0, 0};
        Object* dot = MakeImage(dots, "dot" + std::to_string(p + 1), {DOT, DOT}, Sprite::Ellipse(),
                                palette::PANEL_EDGE, at)
                          ->object();
        Object* lit =
            MakeImage(dot, "current", {DOT + 8, DOT + 8}, Sprite::Ellipse(), palette::ACCENT)->object();
        snap->indicators.push_back(lit->handle());
    }
    // A reader from the right turns pages the other way: the next page's arrow points left.
    const float side = ReadingSide();
    Arrow(ui, "previousPage", -side * ARROW_X, side > 0 ? "\u2039" : "\u203a")
        ->onClick.AddListener({snap, &SnapScrollRect::PreviousPage});
    Arrow(ui, "nextPage", side * ARROW_X, side > 0 ? "\u203a" : "\u2039")
        ->onClick.AddListener({snap, &SnapScrollRect::NextPage});
}

}  // namespace hexfill::scenes
