#include "scenes/board_frame.h"

#include "platform/engine/objects/object.h"
#include "puzzle/tile_region.h"

namespace hexfill::scenes {

void BoardFrame::LateUpdate() {
    const TileRegion* b = board.get();
    if (!b) return;
    engine::Object* o = object();
    o->SetSize({b->regionWidth + 2 * margin, b->regionHeight + 2 * margin});
    const engine::Vec3 centre =
        b->object()->localPosition() + engine::Vec3(b->regionWidth / 2, b->regionHeight / 2);
    o->SetLocalPosition(centre);
}

}  // namespace hexfill::scenes
