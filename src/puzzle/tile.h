#pragma once
// One drawn hexagon: a board cell, its underlay, a stone, a tray slot cell, a piece tile or a
// shadow. Piece tiles pass the pointer on to their piece.
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/widgets/pointer_events.h"
#include "puzzle/maker_piece_link.h"
#include "rules/grid_coord.h"
#include "rules/hex_grid.h"

namespace engine {
class Image;
}

namespace hexfill {

class Piece;

class Tile : public engine::Component,
             public engine::IPointerDownHandler,
             public engine::IDragHandler,
             public engine::IPointerUpHandler,
             public engine::IPointerClickHandler {
  public:
    enum class Type { Background = 0, Normal = 1, Stone = 2 };

    static constexpr float EDGE_SIZE = hexfill::EDGE_SIZE;
    static constexpr float WIDTH = hexfill::WIDTH;
    static constexpr float HEIGHT = hexfill::HEIGHT;

    Type type = Type::Normal;
    bool isActive = true;
    bool hasCover = false;
    GridCoord position;
    GridCoord boardPosition;
    engine::Handle<Piece> piece;
    // The level maker's piece this cell belongs to; empty outside the maker.
    engine::Handle<MakerPieceLink> piece2;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

    void RefreshActiveState();
    engine::Image* image() const;

  protected:
    void Awake() override;
};

}  // namespace hexfill
