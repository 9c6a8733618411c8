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

  protected:
    void Awake() override;
};

}  // namespace hexfill
