#pragma once
// Routes the one primary pointer to the topmost target under it, in drawing order.
//   down   to the nearest object (from the hit upwards) with a down handler
//   drag   once the pointer has moved past the drag threshold, to the nearest object with a drag
//          handler, which keeps the drag (captures it) until the pointer goes up; when that is another
//          object than the pressed one, the press is released and no click follows
//   up     to the pressed object; then a click when the pointer is still over it
// A press that meets nothing answering a press or a click (the gap between two pieces, the margin
// of a button) goes to the nearest target within reach that does, so a thumb need not land on the
// drawn shape: the drawn sizes stay as designed, only what a press reaches grows.
#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/widgets/pointer_events.h"

namespace engine {

class Object;

class EventSystem {
  public:
    float dragThreshold = 10;  // screen pixels
    // How far beyond its drawn shape a target takes a press, in dp (the device's dpi / 160 screen
    // pixels each): Material's smallest touch target is 48 dp across, Apple's 44 pt.
    float touchReachDp = 48;

    void Process(const PointerEvent& e);
    bool pointerPressed() const { return pressed_; }
    const PointerEventData& current() const { return data_; }

    // The object a press at the point goes to: the topmost hit when it, or a parent, answers a
    // press or a click; else the nearest target within reach that does and that nothing covers there.
    Object* PressTarget(Vec2 pos) const;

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
