#include "scenes/board_frame.h"

#include "platform/engine/objects/object.h"
#include "puzzle/tile_region.h"

namespace hexfill::scenes {

void BoardFrame::LateUpdate() {
    const TileRegion* b = board.get();
    if (!b) return;
    engine::Object* o = object();
    const engine::Object* area = b->object();
    const engine::Object* parent = o->parent();
    // The board may be drawn at a scale of its own: the panel takes its drawn size, the margin stays.
    const float parentScale = parent ? parent->lossyScale().x : 1;
    const float scale = parentScale != 0 ? area->lossyScale().x / parentScale : 1;
    o->SetSize({b->regionWidth * scale + 2 * margin, b->regionHeight * scale + 2 * margin});
    const engine::Vec3 centre = area->TransformPoint({b->regionWidth / 2, b->regionHeight / 2, 0});
    o->SetLocalPosition(parent ? parent->InverseTransformPoint(centre) : centre);
}

}  // namespace hexfill::scenes
