/*
 * Gives graphics a default hit test that ignores colour and alpha.
 */
#include "platform/engine/graphic.h"

#include "platform/engine/object.h"

namespace engine {

bool Graphic::HitsLocalPoint(Vec2 local) const {
    return object()->localRect().Contains(local);
}

}  // namespace engine
