#pragma once
// Clips its object's subtree to the object's rectangle: what lies outside is neither drawn nor hit
// by the pointer. A scroll view's viewport carries one so its content shows only inside it.
#include "platform/engine/objects/component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
