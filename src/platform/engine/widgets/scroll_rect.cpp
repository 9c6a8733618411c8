/*
 * Moves a content object within a viewport by dragging, gliding and springing back. The drag
 * handlers place the content directly from the pointer; LateUpdate estimates the velocity
 * meanwhile and drives the content once the drag is over. Both work on the content's position in
 * viewport units and ask CalculateOffset how far it lies outside its limits. LateUpdate ends with
 * NotifyIfMoved, which stores the position that the next frame's velocity estimate starts from.
 */
#include "platform/engine/widgets/scroll_rect.h"

#include <cmath>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/time.h"
#include "platform/engine/widgets/event_system.h"

namespace engine {
namespace {

// Axis 0 is x and any other value is y, here and in the helpers below, so one piece of code can
// serve both directions.
float& AxisRef(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Min(const Rect& r, int axis) {
    return axis == 0 ? r.x : r.y;
}
float Max(const Rect& r, int axis) {
    return axis == 0 ? r.xMax() : r.yMax();
}
float Size(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}

// How far content pulled `overStretching` past an end shows: less and less the further it is pulled,
// never more than the viewport.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // In a viewport of 100, a pull of 100 shows as (1 - 1 / 1.55) * 100, about 35.5. The sign is
    // put back afterwards.
    const float pulled = (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize;
    return overStretching < 0 ? -pulled : pulled;
}

// A critically damped spring towards target, taking about smoothTime seconds; updates velocity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x). It stays between 0 and 1 however long the frame is, so a slow frame
    // cannot make the spring explode.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

// Does not stop at the first canvas found: each one higher up replaces it, so nested canvases
// resolve to the outermost. Null when there is none.
const Canvas* OutermostCanvas(const Object* o) {
    const Canvas* found = nullptr;
    for (const Object* p = o; p; p = p->parent())
        if (const Canvas* c = p->GetComponent<Canvas>()) found = c;
    return found;
}

// Slack in viewport units, so that rounding in the transforms does not count as lying outside the
// limits.
constexpr float EPSILON = 0.001f;

}  // namespace

bool ScrollRect::CanScroll() const {
    const Object* c = content.get();
    return c && c->activeInHierarchy() && isActiveAndEnabled();
}

Rect ScrollRect::viewBounds() const {
    return object()->localRect();
}

Rect ScrollRect::contentBounds() const {
    const Object* c = content.get();
    if (!c) return {};
    const Rect r = c->localRect();
    const Object* view = object();
    const Vec2 lo = view->InverseTransformPoint(c->TransformPoint({r.x, r.y, 0})).xy();
    const Vec2 hi = view->InverseTransformPoint(c->TransformPoint({r.xMax(), r.yMax(), 0})).xy();
    // Two opposite corners suffice while the content is not rotated against the viewport; min and
    // fabs put them in order if a negative scale swaps them.
    Rect b{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
    // Content smaller than the viewport fills it, anchored by its pivot, so it rests where designed.
    const Rect v = viewBounds();
    const Vec2 pivot = c->layout().pivot;
    if (v.width > b.width) {
        const float center = b.x + b.width / 2 - (v.width - b.width) * (pivot.x - 0.5f);
        b.width = v.width;
        b.x = center - b.width / 2;
    }
    if (v.height > b.height) {
        // With heights 100 and 40 and a pivot of 1, the center drops by 30 while the height grows
        // by 60, so the top edge stays where it was.
        const float center = b.y + b.height / 2 - (v.height - b.height) * (pivot.y - 0.5f);
        b.height = v.height;
        b.y = center - b.height / 2;
    }
    return b;
}

Vec2 ScrollRect::ContentPosition() const {
    const Object* c = content.get();
    return c ? object()->InverseTransformPoint(c->position()).xy() : Vec2{};
}

void ScrollRect::SetContentPosition(Vec2 p) {
    Object* c = content.get();
    if (!c) return;
    // A locked axis keeps its present place, whatever the caller asks for.
    if (!horizontal) p.x = ContentPosition().x;
    if (!vertical) p.y = ContentPosition().y;
    const Vec3 world = object()->TransformPoint({p.x, p.y, 0});
    // The content keeps its own world depth; only x and y follow the scroll.
    c->SetPosition({world.x, world.y, c->position().z});
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    const Rect v = viewBounds();
    const Rect b = contentBounds();
    const bool scrolls[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!scrolls[axis]) continue;
        // Tests a planned move without making it. With a view of 0 to 100 and content of 0 to 300,
        // a delta of 20 puts the start at 20, and the offset becomes -20.
        const float lo = Min(b, axis) + Axis(delta, axis);
        const float hi = Max(b, axis) + Axis(delta, axis);
        const float minOffset = Min(v, axis) - lo;  // negative: the content's start is inside the view
        const float maxOffset = Max(v, axis) - hi;  // positive: the content's end is inside the view
        // A list starts at its left end and at its top: those ends win when both are inside.
        if (axis == 0) {
            if (minOffset < -EPSILON)
                AxisRef(offset, axis) = minOffset;
            else if (maxOffset > EPSILON)
                AxisRef(offset, axis) = maxOffset;
        } else {
            if (maxOffset > EPSILON)
                AxisRef(offset, axis) = maxOffset;
            else if (minOffset < -EPSILON)
                AxisRef(offset, axis) = minOffset;
        }
    }
    return offset;
}

Vec2 ScrollRect::ScreenToViewport(Vec2 screen) const {
    // With neither a canvas nor a main camera, screen pixels are taken as world units.
    Vec3 world{screen.x, screen.y, 0};
    if (const Canvas* canvas = OutermostCanvas(object()))
        world = canvas->ScreenToWorld(screen);
    else if (const Camera* cam = Camera::main())
        world = cam->ScreenToWorldPoint(screen);
    return object()->InverseTransformPoint(world).xy();
}

float ScrollRect::horizontalNormalizedPosition() const {
    if (!content) return 0;
    const Rect v = viewBounds(), b = contentBounds();
    const float hidden = b.width - v.width;
    // Nothing is hidden, so dividing would be meaningless; the answer is 1 only when the content
    // sits left of its resting place.
    if (hidden <= EPSILON) return v.x > b.x + EPSILON ? 1.f : 0.f;
    // A view starting at 0 and 100 wide over content starting at -50 and 300 wide gives 50 / 200 =
    // 0.25. Content pulled past an end gives values outside 0..1.
    return (v.x - b.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    if (!content) return 0;
    const Rect v = viewBounds(), b = contentBounds();
    const float hidden = b.height - v.height;
    if (hidden <= EPSILON) return v.y > b.y + EPSILON ? 1.f : 0.f;
    return (v.y - b.y) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    SetNormalizedPosition(position.x, 0);
    SetNormalizedPosition(position.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!content) return;
    const Rect v = viewBounds(), b = contentBounds();
    // contentBounds is never smaller than the viewport, so this is 0 for short content, and every
    // value then leads to the same resting place.
    const float hidden = Size(b, axis) - Size(v, axis);
    const float wantedMin = Min(v, axis) - value * hidden;
    Vec2 p = ContentPosition();
    // The origin must shift by as much as the lower edge does, wherever the pivot is.
    const float target = Axis(p, axis) + wantedMin - Min(b, axis);
    if (std::fabs(target - Axis(p, axis)) <= 0.01f) return;
    AxisRef(p, axis) = target;
    Object* c = content.get();
    // Written directly rather than through SetContentPosition, which would ignore an axis the user
    // may not scroll.
    const Vec3 world = object()->TransformPoint({p.x, p.y, 0});
    c->SetPosition({world.x, world.y, c->position().z});
    // Otherwise a glide under way would carry the content off the place just set.
    AxisRef(velocity_, axis) = 0;
}

bool ScrollRect::IsAnimating() const {
    if (!CanScroll()) return false;
    if (dragging_ || velocity_.x != 0 || velocity_.y != 0) return true;
    // Content left past an end still has its spring-back to come, even with no velocity yet.
    const Vec2 offset = CalculateOffset({});
    return offset.x != 0 || offset.y != 0;
}

// Starts from the press position, not the current one, so the distance covered before the drag
// threshold is made up on the first OnDrag.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!CanScroll()) return;
    // The finger keeps the point of the content it first touched.
    pointerStart_ = ScreenToViewport(e.pressPosition);
    contentStart_ = ContentPosition();
    dragging_ = true;
    onBeginDrag.Invoke(e);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !CanScroll()) return;
    const Vec2 current = ContentPosition();
    // Computed from the start of the drag instead of adding up deltas, so rubber-banding does not
    // accumulate and the content returns when the finger does.
    Vec2 position = contentStart_ + (ScreenToViewport(e.position) - pointerStart_);
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    const Vec2 offset = CalculateOffset(position - current);
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        const Rect v = viewBounds();
        // The position is at the limit by now; this lets part of the pull show again. An offset of
        // -100 in a viewport of 100 leaves the content about 35.5 past its end.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, v.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, v.height);
    }
    if (!(position == current)) SetContentPosition(position);
    onDrag.Invoke(e);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (!dragging_) return;
    dragging_ = false;
    onEndDrag.Invoke(e);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
    // After enabling again, the first frame only records a baseline, so a stale position yields
    // neither a velocity nor an event.
    havePrev_ = false;
}

void ScrollRect::LateUpdate() {
    if (!CanScroll()) return;
    const float dt = Time::unscaledDeltaTime();

    // A finger that comes down on a gliding list holds it, as on a phone.
    const EventSystem& events = Engine::Current().events();
    // True from the press itself, before the drag threshold is passed and dragging_ is set.
    const bool held = events.pointerPressed() && events.current().pointerDrag.get() == object();
    if (held && !heldBefore_ && !dragging_) velocity_ = {};
    heldBefore_ = held;

    const Vec2 offset = CalculateOffset({});
    if (dt > 0 && !dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        const Vec2 start = ContentPosition();
        Vec2 position = start;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = AxisRef(velocity_, axis);
            float& p = AxisRef(position, axis);
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                // The target is the nearest position within the limits. The glide's velocity feeds
                // the spring, so a flick runs a little past the end before it returns.
                p = SmoothDamp(p, p + Axis(offset, axis), v, elasticity, dt);
                // Below 1 unit per second counts as stopped, which lets IsAnimating turn false.
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at a rate of 0.135, a
                // velocity of 1000 is about 367 after half a second, in however many frames.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        // The content has not moved yet, so the whole step is passed as the delta and cut back
        // before it is written.
        if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - start);
        if (!(position == start)) SetContentPosition(position);
    }

    if (dragging_ && inertia && dt > 0 && havePrev_) {
        const Vec2 measured = (ContentPosition() - prevPosition_) * (1 / dt);
        // A frame of 0.02 s blends in 20% of the new measurement, which evens out jitter and lets
        // the velocity fade when the finger rests before release. The cap keeps frames over 0.1 s
        // from overshooting.
        const float k = std::min(1.f, dt * 10);
        velocity_ = velocity_ + (measured - velocity_) * k;
    }
    // Has to follow the velocity estimate, because it overwrites prevPosition_.
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    const Vec2 position = ContentPosition();
    const Rect view = viewBounds(), bounds = contentBounds();
    // The sizes are compared too, since resizing the view or the content changes the normalized
    // position without moving anything.
    const bool changed =
        !havePrev_ || !(position == prevPosition_) || !(view == prevView_) || !(bounds == prevContent_);
    const bool first = !havePrev_;
    prevPosition_ = position;
    prevView_ = view;
    prevContent_ = bounds;
    havePrev_ = true;
    // Raised after the new state is stored, so a move made by a listener shows up as a change on
    // the next frame.
    if (changed && !first) onValueChanged.Invoke(normalizedPosition());
}

}  // namespace engine
