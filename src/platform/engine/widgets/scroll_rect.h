#pragma once
// A scroll view. Its own object's rectangle is the viewport; `content` (usually a child of it) is moved
// by dragging, keeps moving after a flick and slows down, and - with elastic movement - stretches when
// pulled past an end and springs back when let go. Everything is measured in the viewport's local
// units, which are reference pixels inside a canvas.
//
// The viewport needs a graphic that is a raycast target (a transparent image will do) to be grabbed
// where no item lies; items with their own buttons still get taps, while a drag that starts on them
// goes to the scroll view. The view draws no mask: content outside the viewport stays visible, so a
// view that must hide it is laid out where the screen's edge or an opaque frame covers it.
//
// The normalized position is 0 at the left (bottom) end and 1 at the right (top) end of each axis.
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/listener_list.h"
#include "platform/engine/values/math.h"
#include "platform/engine/widgets/pointer_events.h"

namespace engine {

class Object;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    enum class MovementType {
        Unrestricted,  // the content may leave the viewport for good
        Elastic,       // it may be pulled past an end, and springs back
        Clamped,       // it stops at its ends
    };

    Handle<Object> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Roughly the seconds the content takes to spring back into place.
    float elasticity = 0.1f;
    bool inertia = true;
    // The share of the velocity left after one second of coasting.
    float decelerationRate = 0.135f;

    ListenerList<Vec2> onValueChanged{"ScrollRect.onValueChanged"};  // the normalized position
    ListenerList<const PointerEventData&> onBeginDrag{"ScrollRect.onBeginDrag"};
    ListenerList<const PointerEventData&> onDrag{"ScrollRect.onDrag"};
    ListenerList<const PointerEventData&> onEndDrag{"ScrollRect.onEndDrag"};

    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    // Moves the content at once and stops its motion on that axis; values outside 0..1 place it past
    // an end (an elastic view springs back from there, a clamped one is clamped).
    void SetNormalizedPosition(Vec2 position);
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    // Viewport units per second.
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    // The viewport and the content's extent, both in the viewport's local units. The content's extent
    // is widened to the viewport on an axis where it is smaller, around its pivot.
    Rect viewBounds() const;
    Rect contentBounds() const;

    // True while a drag, a glide or a spring-back is under way.
    bool IsAnimating() const override;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

  protected:
    void LateUpdate() override;
    void OnDisable() override;

  private:
    void SetNormalizedPosition(float value, int axis);
    // Where the content's origin sits in the viewport's local units, and moving it there.
    Vec2 ContentPosition() const;
    void SetContentPosition(Vec2 p);
    // How far the content must move to be back inside its limits after moving by delta.
    Vec2 CalculateOffset(Vec2 delta) const;
    Vec2 ScreenToViewport(Vec2 screen) const;
    bool CanScroll() const;
    void NotifyIfMoved();

    Vec2 velocity_;
    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 prevPosition_;
    bool havePrev_ = false;
    bool heldBefore_ = false;
    Rect prevView_, prevContent_;
};

}  // namespace engine
