#pragma once
// The panel behind the board: it follows the board area's size once the level is loaded.
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "rules/play_screen.h"

namespace hexfill {
class TileRegion;
}

namespace hexfill::scenes {

class BoardFrame : public engine::Component {
  public:
    engine::Handle<TileRegion> board;
    float margin = BOARD_FRAME_MARGIN;

  protected:
    void LateUpdate() override;
};

}  // namespace hexfill::scenes
