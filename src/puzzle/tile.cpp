#include "puzzle/tile.h"

#include "framework/common_utils.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/object.h"
#include "puzzle/piece.h"

namespace hexfill {

void Tile::Awake() {
    // While a designer draws a level, every cell must take the pointer.
    if (CommonUtils::IsMakingLevel())
        if (auto* group = object()->GetComponent<engine::CanvasGroup>()) {
            group->interactable = true;
            group->blocksRaycasts = true;
        }
}

engine::Image* Tile::image() const {
    return object()->GetComponent<engine::Image>();
}

void Tile::OnPointerDown(engine::PointerEventData& e) {
    if (Piece* p = piece.get()) p->OnPointerDown(e);
    if (MakerPieceLink* p = piece2.get()) p->OnMakerPointerDown(e);
}

void Tile::OnDrag(engine::PointerEventData& e) {
    if (Piece* p = piece.get()) p->OnDrag(e);
    if (MakerPieceLink* p = piece2.get()) p->OnMakerDrag(e);
}

void Tile::OnPointerUp(engine::PointerEventData& e) {
    // Releasing the pointer ends the drag, so a tap is a press followed by an end of drag.
    if (Piece* p = piece.get()) p->OnEndDrag(e);
    if (MakerPieceLink* p = piece2.get()) p->OnMakerEndDrag(e);
}

void Tile::OnPointerClick(engine::PointerEventData&) {
    if (!CommonUtils::IsMakingLevel() || type != Type::Background) return;
    isActive = !isActive;
    RefreshActiveState();
}

void Tile::RefreshActiveState() {
    if (engine::Image* img = image()) img->color.a = isActive ? 1.f : 0.f;
}

}  // namespace hexfill
