#include "scenes/play_scene.h"

#include <iterator>

#include "framework/load_scene0.h"
#include "framework/play_sound_on_button_click.h"
#include "platform/engine/button.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/image.h"
#include "platform/engine/object.h"
#include "platform/engine/text.h"
#include "play/main_controller.h"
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
#include "scenes/save_notice.h"
#include "scenes/scene_kit.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;

PlaySceneLevel& chosen() {
    static PlaySceneLevel level;
    return level;
}

constexpr Vec2 CELL_SIZE{WIDTH, HEIGHT};
// The board and the panels around it stand where the level check expects them.
constexpr Vec3 BOARD_CENTRE{BOARD_CENTRE_X, BOARD_CENTRE_Y, 0};
constexpr float LEVEL_TITLE_HEIGHT = 60;
constexpr Vec2 TRAY_PANEL_SIZE{1000, 360};
// The tray grid's origin: columns 0 to 17 and rows 0 to 6 at the tray scale fit a centred band.
constexpr Vec3 TRAY_ORIGIN{-306, -680, 0};

// Sixteen piece colours, distinct from each other and from the board: the busiest levels show
// fourteen pieces.
const Color PIECE_COLOURS[] = {
    Color::Rgb(0xff7a6b), Color::Rgb(0xffb547), Color::Rgb(0x9ad64f), Color::Rgb(0x3ec9b6),
    Color::Rgb(0x52a7ff), Color::Rgb(0x8f7bff), Color::Rgb(0xe47bd8), Color::Rgb(0xff9ab0),
    Color::Rgb(0x6fe3a0), Color::Rgb(0xff8c42), Color::Rgb(0xffd95a), Color::Rgb(0x7fd4ff),
    Color::Rgb(0xc9a4ff), Color::Rgb(0xd8e86b), Color::Rgb(0xf06292), Color::Rgb(0x4dd0e1),
};
static_assert(std::size(PIECE_COLOURS) == PIECE_COLOUR_COUNT);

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
    Object* board = MakeNode(ui, "board", BOARD_CENTRE);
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
              {0, TRAY_PANEL_TOP - TRAY_PANEL_SIZE.y / 2});
    MakeText(ui, "trayHint", "Drag every piece onto the board", 30, {900, 44}, {0, -735}, palette::TEXT_DIM);
    Object* tray = MakeNode(ui, "tray", TRAY_ORIGIN);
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
    for (const Color& c : PIECE_COLOURS) assets->tileSprites.push_back(Sprite::Hexagon(looks::PIECE, c));
    assets->topBoardBackgroundTileContainer = cells->handle();
    assets->hintPiecesTransform = hints->handle();
    assets->piecesTransform = onBoard->handle();
    assets->piecesBottomTransform = inTray->handle();
    assets->bottomRegionBGTransform = traySlots->handle();
    assets->highlightsTransform = highlights->handle();

    // The owner's object with the pool of match markers.
    Object* ownerObj = MakeNode(ui, "controller");
    ownerObj->AddComponent<Pooler>()->objectTemplate = MarkerTemplate();
    return {region, ownerObj};
}

void BuildPlayScene() {
    const Stage stage = MakeStage("Canvas");
    FitToScreen(stage);
    Object* ui = stage.root;

    // Header.
    MakeText(ui, "title", "hexfill", 76, {560, 110}, {0, HEADER_Y}, palette::TEXT, true);
    engine::Button* worlds = MakeHeaderButton(ui, "worldsButton", "UI/Worlds");
    worlds->object()->AddComponent<PlaySoundOnButtonClick>();
    MakeText(ui, "levelText", chosen().title, 40, {900, LEVEL_TITLE_HEIGHT},
             {0, LEVEL_TITLE_BOTTOM + LEVEL_TITLE_HEIGHT / 2}, palette::TEXT_DIM);

    const BoardLayout layout = BuildBoardLayout(ui);
    // The controller's creation step makes the application-wide objects on the first load of a run.
    auto* controller = layout.ownerObject->AddComponent<MainController>(
        BaseController::Setup{ApplicationTemplate(), "Play", Music::Type::MainMusic});
    controller->tileRegion = layout.board->handleAs<TileRegion>();
    controller->gameLevel = chosen().level;
    worlds->onClick.AddListener({controller, &MainController::OnLevelClick});
    layout.ownerObject->AddComponent<BoardKeys>()->board = layout.board->handleAs<TileRegion>();
    layout.ownerObject->AddComponent<LoadScene0>();

    // The pause button opens the pause dialog over the board.
    AddPauseButton(ui);
    AddDialogs(stage.camera);
    MakeSaveNotice(ui);  // last, so it lies over everything
}

void SetPlaySceneLevel(PlaySceneLevel level) {
    chosen() = std::move(level);
}

}  // namespace hexfill::scenes
