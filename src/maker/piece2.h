#pragma once
// A level maker's piece. It waits on the maker's bottom board (the tray grid, drawn at the tray
// scale) and is dragged from one tray place to another; it never goes onto the top board.
//   OnBottom / OnTween --press--> Dragging --release, the whole piece on bottom cells--> OnTween (stays)
//                                 Dragging --release anywhere else---------------------> OnTween --back-->
//                                 OnBottom
// A press takes it from any state, even in flight. `boardPositions` holds the bottom-board cells it
// covers, the first being its tray place.
#include "platform/engine/objects/tween.h"
#include "platform/engine/values/math.h"
#include "puzzle/maker_piece_link.h"
#include "puzzle/piece.h"

namespace hexfill {

class Piece2 : public Piece, public MakerPieceLink {
  public:
    // The maker's own handling of the pointer and of its flights. It shows no match highlight.
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void ResetMatchColor() override {}
    void HighlightMatchColor() override {}
    void CompleteMoveToBoard() override;
    void CompleteMoveToBottom() override;

    void OnMakerPointerDown(engine::PointerEventData& e) override { OnPointerDown(e); }
    void OnMakerDrag(engine::PointerEventData& e) override { OnDrag(e); }
    void OnMakerEndDrag(engine::PointerEventData& e) override { OnEndDrag(e); }

  private:
    // Where a failed drop flies back to: the bottom cell it last snapped onto, or, before its first
    // snap, the tray place it was laid out at.
    engine::Vec3 HomePosition() const;

    engine::Vec3 botPosition;
    bool snapped_ = false;
    engine::Tween flight_;
    engine::Tween shrink_;
};

}  // namespace hexfill
