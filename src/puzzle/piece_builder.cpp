#include "puzzle/piece_builder.h"

#include <stdexcept>

#include "platform/engine/objects/tween.h"
#include "puzzle/board_assets.h"
#include "puzzle/maker_piece_link.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "rules/hex_grid.h"

namespace hexfill {
namespace {

// Shadows fall down and to the right of their tiles.
const engine::Vec3 SHADOW_OFFSET{5, -5, 0};

Tile* MakeTile(const engine::Template<Tile>& tmpl, engine::Object* parent, engine::Vec3 local,
               GridCoord position) {
    Tile* t = tmpl.Instantiate(parent);
    if (!t) throw std::logic_error("a tile template of the pieces is missing");
    t->object()->SetLocalScale(1);
    t->object()->SetLocalPosition(local);
    t->position = position;
    return t;
}

}  // namespace

Piece* PieceBuilder::CreatePiece(const std::vector<GridCoord>& positions, engine::Object* parent) const {
    Piece* p = pieceTemplate_.Instantiate(nullptr);
    if (!p) throw std::logic_error("the piece template " + pieceTemplate_.name() + " is missing");
    p->center = positions.front();
    p->object()->SetParent(parent, true);
    p->defaultPositions = positions;
    // A maker piece lies in a layer above the board's cells: its tiles reach it through its maker
    // face and never as a board piece, so no press is handled twice.
    MakerPieceLink* makerFace = dynamic_cast<MakerPieceLink*>(p);
    const engine::Vec3 anchor = GetLocalPosition(p->center);
    engine::Object* shadowLayer = p->shadows.get();
    for (const GridCoord& c : p->defaultPositions) {
        Tile* t = MakeTile(assets_.tile_normal, p->object(), GetLocalPosition(c) - anchor, c);
        t->type = Tile::Type::Normal;
        if (makerFace)
            t->piece2 = engine::Handle<MakerPieceLink>(makerFace, p->token());
        else
            t->piece = p->handleAs<Piece>();
        if (shadowLayer)
            MakeTile(assets_.tile_shadow, shadowLayer, t->object()->localPosition() + SHADOW_OFFSET, {});
        p->tiles.push_back(t->handleAs<Tile>());
    }
    p->tilePositions = GetTilePositions(p->defaultPositions);
    return p;
}

Piece* PieceBuilder::CreatePiece(const PieceEntry& entry, int id, engine::Object* parent) const {
    Piece* p = CreatePiece(entry.cells, parent);
    p->isRedundant = entry.isRedundant;
    p->id = id;
    p->bottomPosition = entry.bottomPosition;
    return p;
}

void PieceBuilder::PutAtTrayPlace(Piece& piece) {
    piece.object()->SetLocalScale(TRAY_SCALE);
    piece.object()->SetLocalPosition(GetLocalPosition(piece.bottomPosition) * TRAY_SCALE);
}

Piece* PieceBuilder::CreateHintPiece(const Piece& advised, const Piece& home, engine::Object* parent) const {
    Piece* h = CreatePiece(home.defaultPositions, parent);
    h->object()->SetLocalScale(HINT_START_SCALE);
    h->object()->SetLocalPosition(GetLocalPosition(home.center));
    h->id = advised.id;  // the hint wears the advised piece's colour, whichever home it shows
    h->TakePictures();   // a hint made during a frame is drawn in it: it must not show unpainted
    engine::Tweens::Scale(h->object(), engine::Vec3::One(), HINT_SHRINK_DURATION)
        .SetEase(engine::Ease::OutQuad);
    return h;
}

}  // namespace hexfill
