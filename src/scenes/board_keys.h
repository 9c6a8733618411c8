#pragma once
// Keys of the play scene: H asks the board for a hint (until the hint button exists).
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace hexfill {
class TileRegion;
}

namespace hexfill::scenes {

class BoardKeys : public engine::Component {
  public:
    engine::Handle<TileRegion> board;

  protected:
    void Update() override;
};

}  // namespace hexfill::scenes
