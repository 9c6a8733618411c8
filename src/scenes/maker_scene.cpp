/*
 * Builds the level maker's whole object tree in code: the two boards on the left, the controls on
 * the right and the status line below. Templates and container nodes go into one BoardAssets
 * component, while the board, the controller, the hot keys and the status display refer to each
 * other through handles. The layout is only collected at first; the buttons are made at the end,
 * when the controller they call exists. Each button takes its work from a table indexed by its
 * control's number.
 */
#include "scenes/maker_scene.h"

#include <cctype>
#include <functional>
#include <iterator>
#include <vector>

#include "maker/development_only.h"
#include "maker/make_level_controller.h"
#include "maker/maker_controls.h"
#include "maker/maker_keys.h"
#include "maker/maker_status.h"
#include "maker/piece2.h"
#include "maker/tile_region2.h"
#include "maker/transparency_capture_to_file.h"
#include "platform/engine/device/settings.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/number_field.h"
#include "puzzle/board_assets.h"
#include "puzzle/tile.h"
#include "rules/hex_grid.h"
#include "scenes/application_template.h"
#include "scenes/hex_looks.h"
#include "scenes/maker_setup.h"
#include "scenes/scene_kit.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;

constexpr Vec2 CELL_SIZE{WIDTH, HEIGHT};
// The top board: 15 columns of 10 rows, as much as the play screen shows, so every board drawn on
// it fits the play screen.
constexpr int TOP_ROWS = 10;
// BuildMakerScene gives these two counts to the panel, the faint grid and the board itself, so all
// three stay the same size when a count changes here.
constexpr int TOP_COLUMNS = 15;
constexpr float BOARDS_X = -790;  // centre of the left side, where both boards stand
constexpr float TOP_CENTRE_Y = 350;
constexpr float TRAY_CENTRE_Y = -470;
constexpr float CONTROLS_X = 800;
// With the two gaps below, 600 by 112 buttons stand 40 apart sideways (640 - 600) and 30 apart
// vertically (142 - 112).
constexpr Vec2 BUTTON_SIZE{600, 112};
constexpr float BUTTON_COLUMN_GAP = 640;
constexpr float BUTTON_ROW_GAP = 142;
const Color LABEL_COLOUR = Color::Rgb(0xc7d2ee);
const Color FLAG_COLOUR = Color::Rgb(0xff8c42);
// Switched-on cells stand out from the faint grid of the switched-off ones.
const Color ON_COLOUR = Color::Rgb(0x6a82c0);

// BuildMakerScene makes one tile sprite for each entry, in this order, so the position in this
// list is the position in tileSprites.
const Color PIECE_COLOURS[] = {
    Color::Rgb(0xff7a6b), Color::Rgb(0xffb547), Color::Rgb(0x9ad64f), Color::Rgb(0x3ec9b6),
    Color::Rgb(0x52a7ff), Color::Rgb(0x8f7bff), Color::Rgb(0xe47bd8), Color::Rgb(0xff9ab0),
    Color::Rgb(0x6fe3a0), Color::Rgb(0xff8c42), Color::Rgb(0xffd95a), Color::Rgb(0x7fd4ff),
    Color::Rgb(0xc9a4ff), Color::Rgb(0xd8e86b), Color::Rgb(0xf06292), Color::Rgb(0x4dd0e1),
};

// The extent of a grid of cells from column 0 and row 0, in board units (the hexagons' own extent
// plus the margin the grid keeps from its origin on the far side too, as the play board's area).
Vec2 GridExtent(int columns, int rows) {
    // Both counts must be at least 1, since the far corner is found from the last cell.
    // Neighbouring columns are offset vertically, so the top edge is read from column 1; a grid of
    // a single column has none and uses its own last cell.
    const Vec3 last = GetLocalPosition(columns - 1, rows - 1);
    const float top = columns > 1 ? GetLocalPosition(1, rows - 1).y : last.y;
    return {last.x + EDGE_SIZE, top + HEIGHT / 2};
}

// A background cell of either grid: a hexagon that takes the pointer, in a group (so the maker can
// make it catch the pointer), with its coordinate label as its first child.
engine::Template<Tile> MakerCellTemplate() {
    // The label is made before any other child and must stay the first one. Its text starts empty,
    // and the template sets no coordinate: whoever creates a cell from it has to fill that in.
    return {"tile_background", [](Object* parent) {
                Object* o = Object::Create("tile_background", parent);
                o->SetSize(CELL_SIZE);
                o->AddComponent<engine::CanvasGroup>();
                auto* img = o->AddComponent<engine::Image>();
                img->sprite = Sprite::Hexagon(looks::CELL);
                img->color = ON_COLOUR;
                img->raycastTarget = true;
                MakeText(o, "label", "", 20, {80, 30}, {}, LABEL_COLOUR);
                auto* t = o->AddComponent<Tile>();
                t->type = Tile::Type::Background;
                return t;
            }};
}

// Unlike a background cell, a piece's cell has neither a CanvasGroup nor a label. The white image
// colour is neutral, so the colour that comes with a sprite from tileSprites shows unchanged.
engine::Template<Tile> PieceCellTemplate() {
    return {"tile_normal", [](Object* parent) {
                Object* o = Object::Create("tile_normal", parent);
                o->SetSize(CELL_SIZE);
                auto* img = o->AddComponent<engine::Image>();
                img->sprite = Sprite::Hexagon(looks::PIECE);
                img->color = Color::White();
                img->raycastTarget = true;
                auto* t = o->AddComponent<Tile>();
                t->type = Tile::Type::Normal;
                return t;
            }};
}

// The object is bare, with no size and no image of its own. It is handed out as a Piece, but the
// component on it is a Piece2.
engine::Template<Piece> MakerPieceTemplate() {
    return {"piece2", [](Object* parent) -> Piece* {
                Object* o = Object::Create("piece2", parent);
                return o->AddComponent<Piece2>();
            }};
}

// Faint outlines under the top board's cells, so the grid shows where cells are switched off.
void GridUnderlay(Object* parent, int columns, int rows) {
    // All outlines hang under one node, placed by the same GetLocalPosition that GridExtent
    // measures with, so they fill exactly the extent the panel was sized for. The caller makes
    // this node before the one for the cells, which puts the outlines beneath them.
    Object* grid = MakeNode(parent, "grid");
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            MakeImage(grid, "outline", CELL_SIZE, Sprite::Hexagon(looks::TRAY_OUTLINE),
                      palette::TRAY_OUTLINE.WithAlpha(0.22f), GetLocalPosition(c, r));
}

// Puts together a clickable face, its label and a small plate naming the hot key. Nothing is
// attached to the click here; the caller adds the listener to the button returned.
engine::Button* MakeButton(Object* parent, const MakerControlInfo& info, Vec3 at, Vec2 size, Color colour) {
    auto* face = MakeImage(parent, MakerButtonName(info.label), size, Sprite::Rounded(24), colour, at, true);
    // A narrow button shows only the last word of its label ("+" of "Pieces +").
    const std::string label = info.label;
    // Taking the text after the last space also works for a label without one: rfind then gives
    // npos, and npos + 1 wraps round to 0, so the whole label is kept.
    const bool narrow = size.x < 300;
    if (narrow)
        MakeText(face->object(), "label", label.substr(label.rfind(' ') + 1), 56, {60, 70}, {-52, 0, 0},
                 palette::TEXT, true);
    else
        MakeText(face->object(), "label", label, 40, {size.x - 150, 60}, {-40, 0, 0}, palette::TEXT, true,
                 engine::TextAlign::MiddleLeft);
    // On a 600 wide button the plate's centre is at 600 / 2 - 80 = 220, so it reaches to 280, 20
    // short of the edge. On a 190 wide one it runs from -12 to 84, clear of the short label, which
    // ends at -22.
    const Vec2 keySize = narrow ? Vec2{96, 56} : Vec2{120, 64};
    auto* key = MakeImage(face->object(), "key", keySize, Sprite::Rounded(14), palette::UNDERLAY,
                          {narrow ? 36.f : size.x / 2 - 80, 0, 0});
    MakeText(key->object(), "keyName", info.keyName, narrow ? 26 : 30, {keySize.x - 10, 50}, {},
             palette::ACCENT, true);
    return face->object()->AddComponent<engine::Button>();
}

}  // namespace

// Letters and digits keep their case and other characters are dropped, except + and -, which
// become words: "Pieces -" gives "buttonPiecesMinus". Labels that differ only in dropped
// characters would therefore give the same name.
std::string MakerButtonName(const char* label) {
    std::string name = "button";
    for (const char* c = label; *c; ++c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold for characters outside ASCII.
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        if (*c == '+') name += "Plus";
        if (*c == '-') name += "Minus";
    }
    return name;
}

// The steps depend on each other: the board's containers come before the assets that refer to
// them, the board before the controller, and the controller before the actions and the buttons
// that call it.
void BuildMakerScene() {
    const Stage stage = MakeStage("Canvas");
    Object* ui = stage.root;

    // ---- the boards, on the left ----
    const Vec2 top = GridExtent(TOP_COLUMNS, TOP_ROWS);
    // The extent is worked out in full-size cells and then scaled, so that the panel and the
    // caption fit the bottom board at its TRAY_SCALE size.
    const Vec2 tray = GridExtent(TileRegion2::BOTTOM_COLUMNS + 1, TileRegion2::BOTTOM_ROWS) * TRAY_SCALE;
    // The extra 72 leaves a margin of 36 on each side of the cells. The caption at 70 above the
    // cells is thus centred 34 above the panel's upper edge.
    MakeImage(ui, "topPanel", top + Vec2{72, 72}, Sprite::Rounded(44), palette::PANEL,
              {BOARDS_X, TOP_CENTRE_Y, 0});
    MakeText(ui, "topCaption", "Top board: click cells to switch them on", 30, {1000, 44},
             {BOARDS_X, TOP_CENTRE_Y + top.y / 2 + 70, 0}, palette::TEXT_DIM);
    // Cell positions run right and up from column 0 and row 0, so the node stands at the lower
    // left corner of the extent, half of it away from the panel's centre. The bottom board's node
    // is placed the same way.
    Object* topBoard = MakeNode(ui, "topBoard", {BOARDS_X - top.x / 2, TOP_CENTRE_Y - top.y / 2, 0});
    GridUnderlay(topBoard, TOP_COLUMNS, TOP_ROWS);
    Object* cells = MakeNode(topBoard, "cells");
    // Made after the cells, so that hints lie over them; this is also why the group has to let the
    // pointer through to the cells.
    Object* hints = MakeNode(topBoard, "hints");
    hints->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;  // hints are shown, not touched

    MakeImage(ui, "trayPanel", tray + Vec2{72, 72}, Sprite::Rounded(44), palette::PANEL,
              {BOARDS_X, TRAY_CENTRE_Y, 0});
    MakeText(ui, "trayCaption", "Bottom board: drag pieces to their tray places", 30, {1000, 44},
             {BOARDS_X, TRAY_CENTRE_Y + tray.y / 2 + 70, 0}, palette::TEXT_DIM);
    Object* bottom = MakeNode(ui, "bottomBoard", {BOARDS_X - tray.x / 2, TRAY_CENTRE_Y - tray.y / 2, 0});

    // ---- the controls, on the right ----
    MakeImage(ui, "controlsPanel", {1340, 1330}, Sprite::Rounded(44), palette::PANEL, {CONTROLS_X, 195, 0});
    MakeText(ui, "title", "Level maker", 64, {1200, 90}, {CONTROLS_X, 770, 0}, palette::TEXT, true);
    auto* levelLabel =
        MakeText(ui, MAKER_LEVEL_LABEL, "", 48, {1200, 70}, {CONTROLS_X, 680, 0}, palette::ACCENT, true);

    // The column centres come to 480 and 1120, so the buttons span 180 to 780 and 820 to 1420, 50
    // inside the panel's edges on both sides.
    const float left = CONTROLS_X - BUTTON_COLUMN_GAP / 2, right = CONTROLS_X + BUTTON_COLUMN_GAP / 2;
    // The height of the current row, moved down by one gap before each further row is placed: 540
    // for the number field, then 398 to -170 for the five pairs and -312 for the last button.
    float row = 540;
    MakeText(ui, "piecesCaption", "Pieces for a random level", 34, {600, 50}, {left, row, 0},
             palette::TEXT_DIM, false, engine::TextAlign::MiddleLeft);
    auto* fieldFace = MakeImage(ui, MAKER_NUMBER_FIELD, {200, BUTTON_SIZE.y}, Sprite::Rounded(24),
                                palette::UNDERLAY, {right - 200, row, 0}, true);
    MakeText(fieldFace->object(), "value", "", 48, {180, 70}, {}, palette::TEXT, true);
    auto* field = fieldFace->object()->AddComponent<engine::NumberField>();
    field->characterLimit = 4;

    // A button still to be made. Only its place is noted here, because the actions need a
    // controller that does not exist yet.
    struct Placed {
        MakerControl control;
        Vec3 at;
        Vec2 size;
    };
    // Two of these share the right column with the number field: the field covers 820 to 1020, the
    // buttons 1035 to 1225 and 1235 to 1425.
    const Vec2 small{190, BUTTON_SIZE.y};
    std::vector<Placed> placed = {
        {MakerControl::PiecesDown, {right + 10, row, 0}, small},
        {MakerControl::PiecesUp, {right + 210, row, 0}, small},
    };
    // Rows from top to bottom, the left button first. Reordering them moves buttons only, since
    // the action is looked up by the control and not by its place here.
    const MakerControl grid[][2] = {
        {MakerControl::RandomLevel, MakerControl::NewPiece},
        {MakerControl::RedundantPiece, MakerControl::Hint},
        {MakerControl::SaveBoard, MakerControl::SaveTray},
        {MakerControl::PreviousLevel, MakerControl::NextLevel},
        {MakerControl::WriteFile, MakerControl::Complete},
    };
    for (const auto& pair : grid) {
        row -= BUTTON_ROW_GAP;
        placed.push_back({pair[0], {left, row, 0}, BUTTON_SIZE});
        placed.push_back({pair[1], {right, row, 0}, BUTTON_SIZE});
    }
    row -= BUTTON_ROW_GAP;
    placed.push_back({MakerControl::Screenshot, {left, row, 0}, BUTTON_SIZE});

    // The status line, full width along the bottom.
    MakeImage(ui, "statusPanel", {2900, 110}, Sprite::Rounded(24), palette::UNDERLAY, {0, -880, 0});
    auto* status = MakeText(ui, MAKER_STATUS_LINE, "", 34, {2840, 100}, {0, -880, 0}, palette::TEXT, false,
                            engine::TextAlign::MiddleLeft);

    // Lifted pieces go above everything else.
    Object* drag = MakeNode(ui, "dragRegion");

    // ---- the board's assets and the maker's components ----
    Object* assetsObj = MakeNode(ui, "boardAssets");
    auto* assets = assetsObj->AddComponent<BoardAssets>();
    assets->tile_background = MakerCellTemplate();
    assets->tile_normal = PieceCellTemplate();
    assets->piece2Template = MakerPieceTemplate();
    // The nodes are passed as handles, and the board's parts reach the scene through them rather
    // than by name.
    assets->topBoardBackgroundTileContainer = cells->handle();
    assets->bottomRegion = bottom->handle();
    assets->dragRegion = drag->handle();
    assets->hintPiecesTransform = hints->handle();
    // These use the plain piece look with the colour built into the sprite, not the PieceOfColour
    // looks, so they carry no colour mark.
    for (const Color& c : PIECE_COLOURS) assets->tileSprites.push_back(Sprite::Hexagon(looks::PIECE, c));

    Object* boardObj = MakeNode(ui, "makerBoard");
    auto* board = boardObj->AddComponent<TileRegion2>();
    // Rows come first here, as x, and columns second: {10, 15}. GridExtent and GridUnderlay take
    // them the other way round.
    board->size = {float(TOP_ROWS), float(TOP_COLUMNS)};

    Object* controllerObj = MakeNode(ui, "controller");
    auto* controller = controllerObj->AddComponent<MakeLevelController>(
        BaseController::Setup{ApplicationTemplate(OutsideServicesUse::None), "Maker", Music::Type::None});
    controller->tileRegion = board->handleAs<TileRegion2>();
    controller->txtWorldAndLevel = levelLabel->handleAs<engine::Text>();
    controller->inputNumberOfPieces = field->handleAs<engine::NumberField>();

    auto* capture = controllerObj->AddComponent<TransparencyCaptureToFile>();
    // The screenshot folder can be set in the game's settings; when that is empty, pictures go to
    // the maker's data folder, which is known only after OpenMakerData has run.
    const std::string folder = engine::Settings::Game().GetString("makerScreenshotDir");
    capture->folder = folder.empty() ? MakerDataFolder() : folder;
    controllerObj->AddComponent<DevelopmentOnly>();

    auto* keys = controllerObj->AddComponent<MakerKeys>();
    keys->numberField = field->handleAs<engine::NumberField>();
    // Indexed by the number of a MakerControl, so the entries must follow the order of that enum.
    // The raw pointers they capture are both components of controllerObj, the object the listeners
    // are tied to.
    const std::function<void()> actions[] = {
        [controller] { controller->SaveTopBoard(); },
        [controller] { controller->SavePiecePositionOnBottomBoard(); },
        [controller] { controller->IncreaseNumberOfPiece(); },
        [controller] { controller->DecreaseNumberOfPiece(); },
        [controller] { controller->RandomLevel(); },
        [controller] { controller->CreateNewPieceWithEmptySlotOnTopBoard(); },
        [controller] { controller->GetRedundant(); },
        [controller] { controller->ShowHint(); },
        [controller] { controller->OnPreviousLevelClick(); },
        [controller] { controller->OnNextLevelClick(); },
        [controller] { controller->OnComplete(); },
        [capture] { capture->Capture(); },
        [controller] { controller->OnWriteFileClick(); },
    };
    // Checks the count alone, and only while WriteFile is the enum's last value. Two entries in
    // the wrong order would still compile and swap the work of two buttons.
    static_assert(std::size(actions) == size_t(MakerControl::WriteFile) + 1);
    for (const Placed& p : placed) {
        const MakerControlInfo& info = MakerControlOf(p.control);
        // The button that writes the file gets a face in the accent colour, so it stands out from
        // the others.
        const bool writes = p.control == MakerControl::WriteFile;
        engine::Button* button = MakeButton(ui, info, p.at, p.size,
                                            writes ? palette::ACCENT.WithAlpha(0.35f) : palette::PANEL_EDGE);
        // The callbacks die with the controller's object, like every listener of a control.
        const std::function<void()> act = actions[size_t(p.control)];
        button->onClick.AddListener({controllerObj, act});
        // The capture component watches its own hot key.
        if (p.control != MakerControl::Screenshot)
            keys->bindings.push_back({info.key, button->handleAs<engine::Button>()});
    }

    // The status display gets the same ON_COLOUR that MakerCellTemplate gives a cell; keep both on
    // this constant, so that its idea of a normal cell matches what is drawn.
    auto* statusLine = controllerObj->AddComponent<MakerStatus>();
    statusLine->controller = controller->handleAs<MakeLevelController>();
    statusLine->label = status->handleAs<engine::Text>();
    statusLine->cellColor = ON_COLOUR;
    statusLine->flagColor = FLAG_COLOUR;
}

}  // namespace hexfill::scenes
