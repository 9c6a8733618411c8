#pragma once
// What the game may poll about input during a frame. Pointer events themselves are routed to the
// topmost handler by the event system.
#include "platform/engine/input/input_event.h"
#include "platform/engine/values/math.h"

namespace engine {

class Input {
  public:
    static bool GetKeyDown(int key);  // went down during this frame
    static bool GetKeyUp(int key);    // went up during this frame
    static bool GetKey(int key);      // is held
    static Vec2 pointerPosition();    // screen pixels, origin lower left
    static bool pointerPressed();
};

}  // namespace engine
