#pragma once
// The handlers a component implements to receive the pointer. The event system hands each event to
// the nearest object, from the hit upwards through its parents, that has a handler for it.
#include "platform/engine/objects/handle.h"
#include "platform/engine/values/math.h"

namespace engine {

class Object;

struct PointerEventData {
    Vec2 position;       // screen pixels, origin lower left
    Vec2 pressPosition;  // where the pointer went down
    Vec2 delta;          // movement since the last event
    bool dragging = false;
    Handle<Object> pointerPress;  // the object that took the press
    Handle<Object> pointerDrag;   // the object that takes the drag
    Handle<Object> hit;           // the topmost target under the pointer now
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine
