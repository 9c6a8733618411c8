/*
 * Turns raw pointer events into handler calls on objects. Process dispatches each event by phase
 * to Down, Move or Up, which share data_, the record the handlers receive. Down fixes the press,
 * click and drag targets for the whole gesture and keeps them as handles, Move may hand the
 * gesture over to a drag, and Up completes what is still open and clears the targets. Targets are
 * found by walking up the parents from a raycast hit.
 */
#include "platform/engine/widgets/event_system.h"

#include <cmath>

#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"

namespace engine {
namespace {

// The nearest object from `start` upwards with an enabled component implementing H.
template <class H>
Object* FindHandler(Object* start) {
    // A null start falls through to null, so a raycast miss can be passed in unchecked. An
    // inactive object is skipped, but its parents are still tried.
    for (Object* o = start; o; o = o->parent()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    }
    return nullptr;
}

// Calls every enabled handler H on the object; returns whether there was one.
template <class H, class F>
bool Execute(Object* o, F&& call) {
    if (!o) return false;
    bool any = false;
    // The pointers are copied first because a handler may add or remove components, which would
    // upset a walk over the live list.
    std::vector<Component*> comps;
    for (const auto& c : o->components()) comps.push_back(c.get());
    for (Component* c : comps) {
        // Tested just before each call, since an earlier handler may have disabled this component.
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            any = true;
            Guard("pointer handler", c, [&] { call(*h); });
        }
    }
    return any;
}

// A drag handler alone does not count, so a press on the bare background of a scroll view still
// looks for a button nearby.
bool TakesPress(Object* o) {
    return FindHandler<IPointerDownHandler>(o) || FindHandler<IPointerClickHandler>(o);
}

}  // namespace

Object* EventSystem::PressTarget(Vec2 pos) const {
    const FrameRenderer& renderer = Engine::Current().renderer();
    Object* hit = renderer.Raycast(pos);
    if (TakesPress(hit) || touchReachDp <= 0) return hit;
    // Converts dp to screen pixels: with a baseline of 160, a 320 dpi screen turns 48 dp into 96
    // pixels.
    const float reach = touchReachDp * Engine::Current().device().Dpi() / DeviceServices::BASELINE_DPI;
    for (const FrameRenderer::Near& n : renderer.RaycastWithin(pos, reach)) {
        if (!TakesPress(n.object)) continue;
        // Under a dialog or a panel the target is out of reach, however near it is drawn.
        if (renderer.Raycast(n.point) != n.object) continue;
        return n.object;
    }
    // May be null, or an object that answers only drags; Down can still start a drag from it.
    return hit;
}

void EventSystem::Process(const PointerEvent& e) {
    switch (e.phase) {
        case PointerPhase::Down:
            if (pressed_) Up(e.screenPosition);  // a lost release: end the old press first
            Down(e.screenPosition);
            break;
        case PointerPhase::Move:
            if (pressed_) Move(e.screenPosition);
            // Also keeps the position current while nothing is pressed.
            data_.position = e.screenPosition;
            break;
        case PointerPhase::Up:
            if (pressed_) Up(e.screenPosition);
            break;
    }
}

void EventSystem::Down(Vec2 pos) {
    Object* hit = PressTarget(pos);
    pressed_ = true;
    data_ = {};
    data_.position = pos;
    data_.pressPosition = pos;
    data_.hit = hit ? hit->handle() : Handle<Object>();
    Object* press = FindHandler<IPointerDownHandler>(hit);
    Object* click = FindHandler<IPointerClickHandler>(hit);
    // A click-only object also becomes the pressed one, so Move can compare it with the drag
    // target.
    if (!press) press = click;
    data_.pointerPress = press ? press->handle() : Handle<Object>();
    clickTarget_ = click ? click->handle() : Handle<Object>();
    eligibleForClick_ = true;
    Object* drag = FindHandler<IDragHandler>(hit);
    data_.pointerDrag = drag ? drag->handle() : Handle<Object>();
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
}

void EventSystem::Move(Vec2 pos) {
    // Must come before the position is overwritten, or the delta would be zero.
    data_.delta = pos - data_.position;
    data_.position = pos;
    Object* drag = data_.pointerDrag.get();
    if (!drag) return;
    if (!data_.dragging) {
        const Vec2 d = pos - data_.pressPosition;
        // Measured from the press point, not the last event: three moves of 4 pixels the same way
        // pass a threshold of 10 on the third.
        if (std::sqrt(d.x * d.x + d.y * d.y) < dragThreshold) return;
        data_.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        // A drag taken by another object (a scroll view around a button) releases the press.
        if (data_.pointerPress.get() != drag) {
            Execute<IPointerUpHandler>(data_.pointerPress.get(),
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
            eligibleForClick_ = false;
            // Up then finds no pressed object and sends no second OnPointerUp.
            data_.pointerPress = nullptr;
        }
    }
    // The handle is read again because the handlers just called may have destroyed the object.
    if (Object* d = data_.pointerDrag.get())
        Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Up(Vec2 pos) {
    data_.delta = pos - data_.position;
    data_.position = pos;
    // Cleared before the handlers run, so pointerPressed() is already false inside them.
    pressed_ = false;
    Object* hit = Engine::Current().renderer().Raycast(pos);
    data_.hit = hit ? hit->handle() : Handle<Object>();
    Object* press = data_.pointerPress.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // Kept apart from pointerPress because a child with a down handler can take the press while
    // its parent takes the click.
    Object* click = clickTarget_.get();
    // Released where the same press would go again: a tap beside a button clicks it.
    if (eligibleForClick_ && click && FindHandler<IPointerClickHandler>(PressTarget(pos)) == click)
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    if (data_.dragging)
        Execute<IEndDragHandler>(data_.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    data_.dragging = false;
    data_.pointerPress = nullptr;
    data_.pointerDrag = nullptr;
    clickTarget_ = nullptr;
}

}  // namespace engine
