#pragma once
// What a cell of a level maker's piece passes the pointer on to. The maker's piece lives in a layer
// above the board's cells, so a cell reaches it through this face only.
#include "platform/engine/widgets/pointer_events.h"

namespace hexfill {

class MakerPieceLink {
  public:
    virtual ~MakerPieceLink() = default;
    virtual void OnMakerPointerDown(engine::PointerEventData& e) = 0;
    virtual void OnMakerDrag(engine::PointerEventData& e) = 0;
    virtual void OnMakerEndDrag(engine::PointerEventData& e) = 0;
};

}  // namespace hexfill
