#pragma once
// How pieces are made, on the play board and in the maker alike: from the scene's piece template
// (the play board's or the maker's own), with one tile per solution cell around the anchor. Hint
// pieces are made the same way, so a hint is drawn exactly like the piece it advises.
#include <vector>

#include "platform/engine/objects/object.h"
#include "rules/grid_coord.h"
#include "rules/layout_strings.h"

namespace hexfill {

class BoardAssets;
class Piece;

class PieceBuilder {
  public:
    // A hint piece appears this many times its size and shrinks onto its cells in this many seconds,
    // so the eye is drawn to where it lands.
    static constexpr float HINT_START_SCALE = 7;
    static constexpr float HINT_SHRINK_DURATION = 0.3f;

    PieceBuilder(const BoardAssets& assets, const engine::Template<Piece>& pieceTemplate)
        : assets_(assets), pieceTemplate_(pieceTemplate) {}

    // A piece whose solution cells are `positions` (anchor first), attached to `parent` keeping its
    // world position. Each tile sits at its cell's place relative to the anchor, with a shadow under
    // it when the template has a shadow layer, and passes the pointer on to its piece: through the
    // maker's face for a maker piece. Scale, place and status are the caller's.
    Piece* CreatePiece(const std::vector<GridCoord>& positions, engine::Object* parent) const;
    // A level's piece from its entry of the pieces string, numbered `id`.
    Piece* CreatePiece(const PieceEntry& entry, int id, engine::Object* parent) const;
    // Sets a piece in the tray at the tray scale, at its tray place in its parent's (the tray's) space.
    static void PutAtTrayPlace(Piece& piece);
    // The hint that shows `home`'s cells in `advised`'s colour, under `parent` (in the board's space):
    // made large, it shrinks into place.
    Piece* CreateHintPiece(const Piece& advised, const Piece& home, engine::Object* parent) const;

  private:
    const BoardAssets& assets_;
    const engine::Template<Piece>& pieceTemplate_;
};

}  // namespace hexfill
