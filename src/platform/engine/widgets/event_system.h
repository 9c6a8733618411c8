#pragma once
// Routes the one primary pointer to the topmost target under it, in drawing order.
//   down   to the nearest object (from the hit upwards) with a down handler
//   drag   once the pointer has moved past the drag threshold, to the nearest object with a drag
//          handler, which keeps the drag (captures it) until the pointer goes up; when that is another
//          object than the pressed one, the press is released and no click follows
//   up     to the pressed object; then a click when the pointer is still over it
#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/widgets/pointer_events.h"

namespace engine {

class Object;

class EventSystem {
  public:
    float dragThreshold = 10;  // screen pixels

    void Process(const PointerEvent& e);
    bool pointerPressed() const { return pressed_; }
    const PointerEventData& current() const { return data_; }

  private:
    void Down(Vec2 pos);
    void Move(Vec2 pos);
    void Up(Vec2 pos);

    bool pressed_ = false;
    bool eligibleForClick_ = false;
    Handle<Object> clickTarget_;
    PointerEventData data_;
};

}  // namespace engine
