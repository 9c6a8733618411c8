/*
 * Gives graphics their default pointer shape, the object's whole local rectangle, which subclasses
 * may override.
 */
#include "platform/engine/drawing/graphic.h"

#include "platform/engine/objects/object.h"

namespace engine {

bool Graphic::HitsLocalPoint(Vec2 local) const {
    return object()->localRect().Contains(local);
}

Vec2 Graphic::NearestLocalPoint(Vec2 local) const {
    return object()->localRect().ClosestPoint(local);
}

}  // namespace engine
