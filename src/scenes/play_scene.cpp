#include "scenes/play_scene.h"

#include <iterator>
#include <optional>
#include <utility>

#include "framework/button_music_toggle.h"
#include "framework/button_sound_toggle.h"
#include "framework/load_scene0.h"
#include "framework/play_sound_on_button_click.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/widgets/button.h"
#include "play/complete_dialog.h"
#include "play/main_controller.h"
#include "play/piece_marks.h"
#include "puzzle/board_assets.h"
#include "puzzle/hint_effect.h"
#include "puzzle/piece.h"
#include "puzzle/pooler.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/hex_grid.h"
#include "rules/play_screen.h"
#include "scenes/application_template.h"
#include "scenes/board_frame.h"
#include "scenes/board_keys.h"
#include "scenes/dialog_templates.h"
#include "scenes/header_button.h"
#include "scenes/hex_looks.h"
#include "scenes/play_screen_fit.h"
#include "scenes/save_notice.h"
#include "scenes/scene_kit.h"
#include "screens/dialog_controller.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;

std::optional<PlaySceneLevel>& chosen() {
    static engine::Resettable<std::optional<PlaySceneLevel>> level;
    return level.value;
}

constexpr Vec2 CELL_SIZE{WIDTH, HEIGHT};
// The board and the panels around it stand where the level check expects them.
constexpr Vec3 BOARD_CENTRE{BOARD_CENTRE_X, BOARD_CENTRE_Y, 0};
constexpr float LEVEL_TITLE_HEIGHT = 52;  // clear of the header's title above it
constexpr Vec2 TRAY_PANEL_SIZE{TRAY_PANEL_WIDTH, TRAY_PANEL_HEIGHT};
constexpr float TRAY_PANEL_CENTRE_Y = TRAY_PANEL_TOP - TRAY_PANEL_HEIGHT / 2;
// The tray grid's origin: columns 0 to 17 and rows 0 to 6 at the tray scale fit a centred band.
constexpr Vec3 TRAY_ORIGIN{-306, -680, 0};
// The centre of that grid, in the tray's units: a level drawn larger grows its tray from there, so
// at the designed size every tray place stands where it always stood.
constexpr Vec3 TRAY_GRID_CENTRE{((1.5f * 17 + 1) * EDGE_SIZE + EDGE_SIZE) / 2 * TRAY_SCALE,
                                ((6 + 1) * HEIGHT + HEIGHT / 2) / 2 * TRAY_SCALE, 0};
constexpr Vec3 TRAY_PIVOT = TRAY_ORIGIN + TRAY_GRID_CENTRE;
// How far the tray places may reach around that point: inside the panel, clear of its edge.
constexpr Reach TRAY_ROOM{TRAY_PANEL_WIDTH / 2 - TRAY_PANEL_PADDING + TRAY_PIVOT.x,
                          TRAY_PANEL_WIDTH / 2 - TRAY_PANEL_PADDING - TRAY_PIVOT.x,
                          TRAY_PIVOT.y - (TRAY_PANEL_CENTRE_Y - TRAY_PANEL_HEIGHT / 2 + TRAY_PANEL_PADDING),
                          TRAY_PANEL_CENTRE_Y + TRAY_PANEL_HEIGHT / 2 - TRAY_PANEL_PADDING - TRAY_PIVOT.y};

// Sixteen piece colours, distinct from each other and from the board: the busiest levels show
// fourteen pieces.
const Color PIECE_COLOURS[] = {
    Color::Rgb(0xff7a6b), Color::Rgb(0xffb547), Color::Rgb(0x9ad64f), Color::Rgb(0x3ec9b6),
    Color::Rgb(0x52a7ff), Color::Rgb(0x8f7bff), Color::Rgb(0xe47bd8), Color::Rgb(0xff9ab0),
    Color::Rgb(0x6fe3a0), Color::Rgb(0xff8c42), Color::Rgb(0xffd95a), Color::Rgb(0x7fd4ff),
    Color::Rgb(0xc9a4ff), Color::Rgb(0xd8e86b), Color::Rgb(0xf06292), Color::Rgb(0x4dd0e1),
};
static_assert(std::size(PIECE_COLOURS) == PIECE_COLOUR_COUNT);
static_assert(PIECE_COLOUR_COUNT == looks::MARK_COUNT, "every piece colour has a mark of its own");

engine::Template<Tile> TileTemplate(const std::string& name, engine::HexLookId style, Color color,
                                    Tile::Type type, bool raycast) {
    return {name, [=](Object* parent) {
                Object* o = Object::Create(name, parent);
                o->SetSize(CELL_SIZE);
                auto* img = o->AddComponent<engine::Image>();
                img->sprite = Sprite::Hexagon(style);
                img->color = color;
                img->raycastTarget = raycast;
                auto* t = o->AddComponent<Tile>();
                t->type = type;
                return t;
            }};
}

engine::Template<Piece> PieceTemplate() {
    return {"piece", [](Object* parent) {
                Object* o = Object::Create("piece", parent);
                auto* p = o->AddComponent<Piece>();
                p->shadows = Object::Create("shadows", o)->handle();
                return p;
            }};
}

engine::Template<engine::Component> MarkerTemplate() {
    return {"highlight", [](Object* parent) -> engine::Component* {
                Object* o = Object::Create("highlight", parent);
                o->SetSize(CELL_SIZE);
                auto* img = o->AddComponent<engine::Image>();
                img->sprite = Sprite::Hexagon(looks::HIGHLIGHT);
                img->color = palette::HIGHLIGHT;
                img->raycastTarget = false;
                return img;
            }};
}

}  // namespace

BoardLayout BuildBoardLayout(Object* ui) {
    looks::RegisterHexLooks();  // for boards built outside the game's scenes, as in tools and tests
    // Board: panel, then the board area with its layers in drawing order.
    auto* frame = MakeImage(ui, "boardFrame", {200, 200}, Sprite::Rounded(44), palette::PANEL, BOARD_CENTRE);
    // The board area inside a container that gives it the level's scale, centred where it stands.
    Object* boardScale = MakeNode(ui, "boardScale", BOARD_CENTRE);
    Object* board = MakeNode(boardScale, "board");
    board->SetPivot({0, 0});
    auto* region = board->AddComponent<TileRegion>();
    frame->object()->AddComponent<BoardFrame>()->board = region->handleAs<TileRegion>();
    Object* cells = MakeNode(board, "cells");
    Object* hints = MakeNode(board, "hints");
    auto* hintGroup = hints->AddComponent<engine::CanvasGroup>();
    hintGroup->blocksRaycasts = false;  // hint pieces are shown, never touched
    hints->AddComponent<HintEffect>();
    Object* highlights = MakeNode(board, "highlights");
    Object* onBoard = MakeNode(board, "pieces");

    // Tray: panel, then the tray area whose origin is the tray grid's.
    MakeImage(ui, "trayFrame", TRAY_PANEL_SIZE, Sprite::Rounded(44), palette::PANEL,
              {0, TRAY_PANEL_CENTRE_Y});
    MakeText(ui, "trayHint", Term("UI/DragHint"), 30, {900, 44}, {0, -735}, palette::TEXT_DIM);
    // Likewise the tray area, in a container scaled about the centre of the tray grid.
    Object* trayScale = MakeNode(ui, "trayScale", TRAY_PIVOT);
    Object* tray = MakeNode(trayScale, "tray", TRAY_ORIGIN - TRAY_PIVOT);
    Object* traySlots = MakeNode(tray, "slots");
    Object* inTray = MakeNode(tray, "pieces");

    // Lifted pieces fly above everything else.
    Object* drag = MakeNode(ui, "dragRegion");

    Object* assetsObj = MakeNode(ui, "boardAssets");
    auto* assets = assetsObj->AddComponent<BoardAssets>();
    assets->tile_background =
        TileTemplate("tile_background", looks::CELL, palette::CELL, Tile::Type::Background, true);
    assets->tile_background2 =
        TileTemplate("tile_background2", looks::UNDERLAY, palette::UNDERLAY, Tile::Type::Background, false);
    assets->tile_background_bottom = TileTemplate("tile_background_bottom", looks::TRAY_OUTLINE,
                                                  palette::TRAY_OUTLINE, Tile::Type::Background, false);
    assets->tile_shadow =
        TileTemplate("tile_shadow", looks::SHADOW, palette::SHADOW, Tile::Type::Normal, false);
    assets->tile_stone = TileTemplate("tile_stone", looks::STONE, palette::STONE, Tile::Type::Stone, false);
    assets->tile_normal = TileTemplate("tile_normal", looks::PIECE, Color::White(), Tile::Type::Normal, true);
    assets->pieceTemplate = PieceTemplate();
    assets->dragRegion = drag->handle();
    assets->bottomRegion = tray->handle();
    // Each colour has a look of its own, which carries the colour's mark while the player has them on.
    for (size_t i = 0; i < std::size(PIECE_COLOURS); ++i)
        assets->tileSprites.push_back(Sprite::Hexagon(looks::PieceOfColour(int(i)), PIECE_COLOURS[i]));
    assets->topBoardBackgroundTileContainer = cells->handle();
    assets->hintPiecesTransform = hints->handle();
    assets->piecesTransform = onBoard->handle();
    assets->piecesBottomTransform = inTray->handle();
    assets->bottomRegionBGTransform = traySlots->handle();
    assets->highlightsTransform = highlights->handle();

    // The owner's object with the pool of match markers.
    Object* ownerObj = MakeNode(ui, "controller");
    ownerObj->AddComponent<Pooler>()->objectTemplate = MarkerTemplate();
    return {region, ownerObj, boardScale, trayScale, drag, assets};
}

namespace {

// The names of the play screen's own controls, for tests and tools (play_scene.h).
constexpr float BAR_Y = -850;        // the row of round buttons below the tray
constexpr float ROUND_BUTTON = 120;  // their size
constexpr float ROW_Y = 772;         // the level and totals row under the header
constexpr float SIDE = 496;          // the left and right edges of the header's content

// Hands the controller its gift once the level has opened: on every fourth level of a world the
// gift box comes up. Added after the controller, so it starts after the level has been chosen.
class LevelGiftTrigger : public engine::Component {
  public:
    engine::Handle<MainController> controller;

  protected:
    void Start() override {
        if (MainController* c = controller.get()) c->ProcessLevelGift();
    }
};

// A round button that cannot be used shows it all over, its glyph and badge too.
class FadeWhileDisabled : public engine::Component {
  public:
    engine::Handle<engine::Button> button;
    engine::Handle<engine::CanvasGroup> group;

  protected:
    void LateUpdate() override {
        const engine::Button* b = button.get();
        if (engine::CanvasGroup* g = group.get()) g->alpha = b && !b->interactable ? 0.45f : 1;
    }
};

engine::Button* RoundButton(Object* parent, const std::string& name, Sprite face, Vec3 at) {
    auto* img =
        MakeImage(parent, name, {ROUND_BUTTON, ROUND_BUTTON}, std::move(face), Color::White(), at, true);
    return img->object()->AddComponent<engine::Button>();
}

// The level's name at the start of the row under the header, the cleared levels at its end.
void AddLevelRow(Object* ui, MainController* controller) {
    // A reader from the right finds the level's name at the right.
    const float side = ReadingSide();
    engine::Text* level = MakeText(ui, PLAY_LEVEL_TEXT, "", 44, {620, LEVEL_TITLE_HEIGHT},
                                   {side * (-SIDE + 310), ROW_Y, 0}, palette::TEXT, true,
                                   side > 0 ? engine::TextAlign::MiddleLeft : engine::TextAlign::MiddleRight);
    constexpr Vec2 PILL{280, 70};  // room for "000/240" beside the icon
    Object* pill = MakeImage(ui, "totals", PILL, Sprite::Rounded(PILL.y / 2), palette::PANEL,
                             {side * (SIDE - PILL.x / 2), ROW_Y, 0})
                       ->object();
    MakeImage(pill, "icon", Vec2{WIDTH, HEIGHT} * 0.52f, Sprite::Hexagon(looks::PIECE), palette::ACCENT,
              {-PILL.x / 2 + 40, 0, 0});
    engine::Text* totals =
        MakeText(pill, PLAY_TOTALS_TEXT, "", 38, {200, 56}, {30, 0, 0}, palette::TEXT, true);
    controller->levelText = level->handleAs<engine::Text>();
    controller->starReceived = totals->handleAs<engine::Text>();
}

// The round buttons below the tray: sound and music on the left, replay and the hint on the right.
void AddBottomBar(Object* ui, MainController* controller) {
    auto toggle = [&](auto* t, engine::HexLookId on, engine::HexLookId off) {
        t->on = Sprite::Hexagon(on);
        t->off = Sprite::Hexagon(off);
    };
    engine::Button* sound = RoundButton(ui, PLAY_SOUND_TOGGLE, Sprite::Hexagon(looks::SOUND_ON),
                                        {-SIDE + ROUND_BUTTON / 2, BAR_Y, 0});
    toggle(sound->object()->AddComponent<ButtonSoundToggle>(), looks::SOUND_ON, looks::SOUND_OFF);
    engine::Button* music = RoundButton(ui, PLAY_MUSIC_TOGGLE, Sprite::Hexagon(looks::MUSIC_ON),
                                        {-SIDE + ROUND_BUTTON * 1.5f + 28, BAR_Y, 0});
    toggle(music->object()->AddComponent<ButtonMusicToggle>(), looks::MUSIC_ON, looks::MUSIC_OFF);

    // Replay: an arrow round a circle on the round face.
    auto* replayRing = MakeImage(ui, PLAY_REPLAY_BUTTON, {ROUND_BUTTON, ROUND_BUTTON}, Sprite::Ellipse(),
                                 palette::PANEL_EDGE, {SIDE - ROUND_BUTTON * 1.5f - 28, BAR_Y, 0}, true);
    MakeImage(replayRing->object(), "face", {ROUND_BUTTON - 8, ROUND_BUTTON - 8}, Sprite::Ellipse(),
              palette::PANEL);
    MakeText(replayRing->object(), "glyph", "\u21bb", 70, {ROUND_BUTTON, ROUND_BUTTON}, {0, 4, 0},
             palette::TEXT, true);
    auto* replay = replayRing->object()->AddComponent<engine::Button>();
    replay->object()->AddComponent<PlaySoundOnButtonClick>();
    replay->onClick.AddListener({controller, &MainController::Replay});

    // The hint: a lit bulb with the stock on a badge.
    auto* hintRing = MakeImage(ui, PLAY_HINT_BUTTON, {ROUND_BUTTON, ROUND_BUTTON}, Sprite::Ellipse(),
                               palette::PANEL_EDGE, {SIDE - ROUND_BUTTON / 2, BAR_Y, 0}, true);
    Object* h = hintRing->object();
    MakeImage(h, "face", {ROUND_BUTTON - 8, ROUND_BUTTON - 8}, Sprite::Ellipse(), palette::PANEL);
    MakeImage(h, "bulb", {ROUND_BUTTON - 14, ROUND_BUTTON - 14}, Sprite::Hexagon(looks::BULB),
              Color::White());
    Object* badge = MakeImage(h, "badge", {54, 54}, Sprite::Ellipse(), palette::ACCENT,
                              {ROUND_BUTTON / 2 - 14, ROUND_BUTTON / 2 - 14, 0})
                        ->object();
    engine::Text* count = MakeText(badge, "count", "0", 32, {54, 44}, {0, 1, 0}, palette::BACKGROUND, true);
    auto* hint = h->AddComponent<engine::Button>();
    h->AddComponent<PlaySoundOnButtonClick>();
    auto* fade = h->AddComponent<FadeWhileDisabled>();
    fade->button = hint->handleAs<engine::Button>();
    fade->group = h->AddComponent<engine::CanvasGroup>()->handleAs<engine::CanvasGroup>();
    hint->onClick.AddListener({controller, &MainController::ShowHint});
    controller->btnHint = hint->handleAs<engine::Button>();
    controller->txtHint = count->handleAs<engine::Text>();
}

// The tutorial's glove over everything on the canvas, its fingertip at the object's origin.
void AddTutorialHand(Object* ui, MainController* controller) {
    auto* hand = MakeImage(ui, PLAY_TUTORIAL_HAND, {150, 190}, Sprite::Hexagon(looks::HAND), Color::White());
    hand->object()->SetPivot({0.46f, 0.97f});
    hand->object()->SetActive(false);
    controller->handTutorial = hand->handleAs<engine::Image>();
}

}  // namespace

void BuildPlayScene() {
    const Stage stage = MakeStage("Canvas");
    FitToScreen(stage);
    Object* ui = stage.root;

    // Header.
    MakeText(ui, "title", "hexfill", 76, {560, 96}, {0, HEADER_Y}, palette::TEXT, true);
    engine::Button* worlds = MakeHeaderButton(ui, "worldsButton", "UI/Worlds");
    worlds->object()->AddComponent<PlaySoundOnButtonClick>();

    const BoardLayout layout = BuildBoardLayout(ui);
    // The pieces show their marks as the player last chose.
    looks::RegisterPieceLooks(PieceMarks::IsEnabled());
    // The controller's creation step makes the application-wide objects on the first load of a run.
    auto* controller = layout.ownerObject->AddComponent<MainController>(
        BaseController::Setup{ApplicationTemplate(), "Play", Music::Type::MainMusic});
    controller->tileRegion = layout.board->handleAs<TileRegion>();
    if (chosen()) {
        // A level asked for on the command line opens once; the levels after it come from the record.
        controller->request = MainController::LevelRequest{chosen()->level, chosen()->title,
                                                           chosen()->worldId, chosen()->levelIndex};
        chosen().reset();
    }
    worlds->onClick.AddListener({controller, &MainController::OnLevelClick});
    layout.ownerObject->AddComponent<BoardKeys>()->controller = controller->handleAs<MainController>();
    layout.ownerObject->AddComponent<LoadScene0>();
    layout.ownerObject->AddComponent<LevelGiftTrigger>()->controller = controller->handleAs<MainController>();
    // After the controller, so the level is loaded when it measures it.
    auto* fit = layout.ownerObject->AddComponent<PlayScreenFit>();
    fit->assets = layout.assets->handleAs<BoardAssets>();
    fit->boardScale = layout.boardScale->handle();
    fit->trayScale = layout.trayScale->handle();
    fit->dragScale = layout.dragRegion->handle();
    fit->trayRoom = TRAY_ROOM;

    AddLevelRow(ui, controller);
    AddBottomBar(ui, controller);
    AddTutorialHand(ui, controller);

    // The pause button opens the pause dialog over the board.
    AddPauseButton(ui);
    DialogController* dialogs = AddDialogs(stage.camera);
    // The completion dialog is the scene's own copy, waiting hidden until the level is complete.
    controller->completeDialog =
        static_cast<CompleteDialog*>(dialogs->GetDialog(DialogType::Complete))->handleAs<CompleteDialog>();
    MakeSaveNotice(ui);  // last, so it lies over everything
}

void SetPlaySceneLevel(PlaySceneLevel level) {
    chosen() = std::move(level);
}

void ClearPlaySceneLevel() {
    chosen().reset();
}

}  // namespace hexfill::scenes
