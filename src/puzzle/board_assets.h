#pragma once
// The templates and containers through which the board builds itself; set up by the scene.
#include <vector>

#include "platform/engine/drawing/sprite.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/object.h"

namespace hexfill {

class Tile;
class Piece;

class BoardAssets : public engine::Component {
  public:
    static BoardAssets* Live();

    engine::Template<Tile> tile_background;
    engine::Template<Tile> tile_background2;
    engine::Template<Tile> tile_background_bottom;
    engine::Template<Tile> tile_shadow;
    engine::Template<Tile> tile_stone;
    engine::Template<Tile> tile_normal;
    engine::Template<Piece> pieceTemplate;
    // The level maker's pieces: a template whose root is the maker's piece, seen as a piece.
    engine::Template<Piece> piece2Template;
    engine::Handle<engine::Object> dragRegion;
    engine::Handle<engine::Object> bottomRegion;
    std::vector<engine::Sprite> tileSprites;
    engine::Handle<engine::Object> topBoardBackgroundTileContainer;
    engine::Handle<engine::Object> hintPiecesTransform;
    engine::Handle<engine::Object> piecesTransform;
    engine::Handle<engine::Object> piecesBottomTransform;
    engine::Handle<engine::Object> bottomRegionBGTransform;
    engine::Handle<engine::Object> highlightsTransform;
    // How many times its designed size the scene draws the board, the tray and the drag layer
    // (the scale of their containers). The reach of a snap and a lifted piece's offset from the
    // finger grow with it, so a larger board handles as the designed one does.
    float scale = 1;
    // The scale of the live assets, 1 when there are none.
    static float Scale();

  protected:
    void Awake() override;
};

}  // namespace hexfill
