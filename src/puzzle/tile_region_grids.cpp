// The board's development aids: grids of labelled cells that show a designer which coordinate each
// place of the board and of the tray has. Nothing in the game calls them.
#include <string>

#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "puzzle/board_assets.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/hex_grid.h"

namespace hexfill {
namespace {

constexpr float TRAY_LABEL_SIZE = 25;

// The label of a grid cell is the first child's text, when the cell template has one.
engine::Text* LabelOf(Tile* t) {
    return t->object()->childCount() ? t->object()->child(0)->GetComponent<engine::Text>() : nullptr;
}

std::string CoordText(int col, int row) {
    return std::to_string(col) + "," + std::to_string(row);
}

}  // namespace

void TileRegion::Testing() {
    BoardAssets& a = Assets();
    engine::Object* cells = Container(a.topBoardBackgroundTileContainer, "topBoardBackgroundTileContainer");
    // The board's `size` holds rows in x and columns in y. The grid keeps the plain hex spacing,
    // without the margin the board's cell positions have.
    for (int col = 0; col < int(size.y); ++col)
        for (int row = 0; row < int(size.x); ++row) {
            const float y = float(row) * HEIGHT + (col % 2 != 0 ? HEIGHT / 2 : 0);
            Tile* t = MakeTile(a.tile_background, cells, 1, {1.5f * float(col) * EDGE_SIZE, y, 0},
                               {float(col), float(row)});
            if (engine::Text* label = LabelOf(t)) label->text = CoordText(col, row);
        }
}

void TileRegion::Testing2() {
    BoardAssets& a = Assets();
    engine::Object* tray = Container(a.bottomRegion, "bottomRegion");
    for (int col = 0; col < TRAY_GRID_COLUMNS; ++col)
        for (int row = 0; row < TRAY_GRID_ROWS; ++row) {
            Tile* t = MakeTile(a.tile_background, tray, TRAY_SCALE, GetLocalPosition(col, row) * TRAY_SCALE,
                               {float(col), float(row)});
            if (engine::Text* label = LabelOf(t)) {
                label->text = CoordText(col, row);
                label->fontSize = TRAY_LABEL_SIZE;
            }
        }
}

}  // namespace hexfill
