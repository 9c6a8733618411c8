/*
 * Moves a maker piece through press, drag and release. The press records where piece and pointer
 * were and empties the matches, the drag moves the piece and has the live board look for matches,
 * and the release reads them to choose between staying and flying home. Each flight ends in one of
 * the two CompleteMove methods, which put the piece back under the tray.
 */
#include "maker/piece2.h"

#include "maker/tile_region2.h"
#include "platform/engine/objects/object.h"
#include "puzzle/board_assets.h"
#include "puzzle/tile.h"
#include "rules/hex_grid.h"

namespace hexfill {
namespace {

engine::Object* BottomRegion() {
    BoardAssets* assets = BoardAssets::Live();
    return assets ? assets->bottomRegion.get() : nullptr;
}

}  // namespace

engine::Vec3 Piece2::HomePosition() const {
    if (snapped_) return botPosition;
    const GridCoord place = boardPositions.empty() ? bottomPosition : boardPositions.front();
    // Scaled by TRAY_SCALE just as LoadBottomBoard places the tray's cells, so the piece lines up
    // with them.
    const engine::Vec3 local = GetLocalPosition(place) * TRAY_SCALE;
    engine::Object* tray = BottomRegion();
    return tray ? tray->TransformPoint(local) : local;
}

void Piece2::OnPointerDown(engine::PointerEventData&) {
    // A press takes the piece whatever it is doing: a flight in progress stops where it is.
    flight_.Kill();
    // A failed drop starts both tweens; killing the flight alone would leave a caught piece
    // shrinking under the pointer.
    shrink_.Kill();
    engine::Object* o = object();
    beginPosition = o->position();
    beginTouchPosition = PointerWorldPosition();
    if (BoardAssets* assets = BoardAssets::Live())
        if (engine::Object* drag = assets->dragRegion.get()) o->SetParent(drag, true);
    status = Status::Dragging;
    matches.clear();
}

void Piece2::OnDrag(engine::PointerEventData&) {
    if (status != Status::Dragging) return;
    // Measured from the press rather than from the last event, so no error builds up: a piece at x
    // 2 pressed at 2.5 is at 3 when the pointer reaches 3.5.
    object()->SetPosition(beginPosition + (PointerWorldPosition() - beginTouchPosition));
    if (TileRegion2* board = TileRegion2::Live()) board->CheckMatch(this);
}

void Piece2::OnEndDrag(engine::PointerEventData&) {
    engine::Object* o = object();
    // The callbacks hold a handle, not `this`, so a flight that ends after the piece has gone does
    // nothing.
    engine::Handle<Piece2> self = handleAs<Piece2>();
    // Every tile needs a match: a piece of four tiles with three matches goes home. The empty test
    // comes first because a piece without tiles would otherwise pass the size test and read
    // front() of an empty list.
    Tile* target = !matches.empty() && matches.size() == tiles.size() ? matches.front().get() : nullptr;
    if (target) {
        // Set before the flight starts, so a piece caught on the way and then dropped badly
        // returns to this cell, not to its earlier place.
        botPosition = target->object()->position();
        snapped_ = true;
        flight_ = engine::Tweens::MoveAtSpeed(o, botPosition, SPEED_TO_BOARD).OnComplete([self] {
            if (Piece2* p = self.get()) p->CompleteMoveToBoard();
        });
    } else {
        shrink_ = engine::Tweens::ScaleAtSpeed(o, engine::Vec3::One() * TRAY_SCALE, SHRINK_SPEED);
        flight_ = engine::Tweens::MoveAtSpeed(o, HomePosition(), SPEED_BACK_AFTER_DROP).OnComplete([self] {
            if (Piece2* p = self.get()) p->CompleteMoveToBottom();
        });
    }
    status = Status::OnTween;
}

void Piece2::CompleteMoveToBoard() {
    if (engine::Object* tray = BottomRegion()) object()->SetParent(tray, true);
    if (matches.empty()) return;
    boardPositions.clear();
    for (auto& m : matches)
        if (Tile* cell = m.get()) boardPositions.push_back(cell->position);
}

void Piece2::CompleteMoveToBottom() {
    status = Status::OnBottom;
    if (engine::Object* tray = BottomRegion()) object()->SetParent(tray, true);
}

}  // namespace hexfill
