/*
 * Turns drags, swipes and page calls into a resting scroll position. MoveToPage sets index and
 * target and raises lerp; Update then eases the view towards target frame by frame and drops lerp
 * on arrival. SetPage skips the glide and writes the position itself. InitPoints has to run before
 * a page is chosen, since a page without a point rests at 0. Indicators, caption, scaling and
 * onPageChanged follow when the page is chosen, not when the glide ends.
 */
#include "framework/snap_scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "framework/sound.h"
#include "framework/timer.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/time.h"
#include "platform/engine/widgets/scroll_rect.h"

namespace hexfill {
namespace {

// Close enough to a page's point to call the glide done: well under a reference pixel on any list
// of a few pages.
constexpr float SNAP_TOLERANCE = 0.0005f;

engine::Vec2 ViewSize(const engine::ScrollRect& view) {
    const engine::Rect r = view.viewBounds();
    return {r.width, r.height};
}

}  // namespace

void SnapScrollRect::Awake() {
    if (auto* found = object()->GetComponent<engine::ScrollRect>())
        scroll = found->handleAs<engine::ScrollRect>();
    // A list whose page count is still 0 gets its points from a later InitPoints call.
    if (screens != 0) InitPoints(screens);
}

void SnapScrollRect::InitPoints(int32_t _screens) {
    screens = _screens;
    points.assign(size_t(std::max(0, screens)), 0.f);
    if (screens < 2) {
        if (!points.empty()) points[0] = 0;
        return;
    }
    // At least two pages remain here, so the divisor is never 0. Five pages give a step of 0.25
    // and points 0, 0.25, 0.5, 0.75 and 1.
    stepSize = 1.f / float(screens - 1);
    for (int32_t i = 0; i < screens; ++i) points[size_t(i)] = stepSize * float(i);
}

int32_t SnapScrollRect::Clamp(int32_t pageIndex) const {
    // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs bounds in
    // order.
    return std::clamp(pageIndex, 0, std::max(0, screens - 1));
}

float SnapScrollRect::Position() const {
    const engine::ScrollRect* view = scroll.get();
    if (!view) return 0;
    return view->horizontal ? view->horizontalNormalizedPosition() : view->verticalNormalizedPosition();
}

void SnapScrollRect::SetPosition(float value) {
    engine::ScrollRect* view = scroll.get();
    if (!view) return;
    if (view->horizontal)
        view->SetHorizontalNormalizedPosition(value);
    else
        view->SetVerticalNormalizedPosition(value);
}

void SnapScrollRect::PageSet(bool immediate) {
    UpdateIndicator();
    // Runs even when the page is the one already shown; index and target are already set, so a
    // listener reads the new page.
    onPageChanged(index);
    if (scaleItem.enabled) ScaleEffect(index, immediate);
}

void SnapScrollRect::SetPage(int32_t pageIndex) {
    index = Clamp(pageIndex);
    target = size_t(index) < points.size() ? points[size_t(index)] : 0.f;
    lerp = false;
    SetPosition(target);
    // Recording the size here keeps Update from taking an earlier resize for a new one.
    if (const engine::ScrollRect* view = scroll.get()) restingView_ = ViewSize(*view);
    PageSet(true);
}

void SnapScrollRect::MoveToPage(int32_t pageIndex) {
    index = Clamp(pageIndex);
    lerp = true;
    target = size_t(index) < points.size() ? points[size_t(index)] : 0.f;
    PageSet(false);
}

void SnapScrollRect::NextPage() {
    // On the last page the clamp keeps index where it is, but the page is still reported and the
    // click still plays.
    MoveToPage(index + 1);
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
}

void SnapScrollRect::PreviousPage() {
    MoveToPage(index - 1);
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
}

void SnapScrollRect::UpdateIndicator() {
    for (size_t i = 0; i < indicators.size(); ++i)
        if (engine::Object* o = indicators[i].get()) o->SetActive(int32_t(i) == index);
    if (engine::Text* caption = tabName.get()) caption->text = tabNamePrefix + std::to_string(index + 1);
}

void SnapScrollRect::ScaleEffect(int32_t pageIndex, bool immediate) {
    const engine::ScrollRect* view = scroll.get();
    if (!view) return;
    scaleItem.Apply(view->content.get(), pageIndex, immediate);
}

int32_t SnapScrollRect::FindNearest_SlowSwipe(float f, const std::vector<float>& array) const {
    int32_t nearest = 0;
    float best = INFINITY;
    for (size_t i = 0; i < array.size(); ++i) {
        // For points 0, 0.5, 1 and f = 0.6 the distances are 0.6, 0.1 and 0.4, so page 1 wins.
        const float d = std::fabs(array[i] - f);
        if (d < best) {
            best = d;
            nearest = int32_t(i);
        }
    }
    return nearest;
}

int32_t SnapScrollRect::FindNearest_FastSwipe(float f, const std::vector<float>& array) const {
    const int32_t n = int32_t(array.size());
    // One page (or none) leaves nowhere to turn to.
    if (n < 2) return 0;
    // The points are evenly spread, so the first gap stands for every gap.
    const float step = array[1] - array[0];
    const int32_t fallback = direction == 1 ? n - 1 : 0;
    const int32_t from = std::clamp(index, 0, n - 1);
    // The walk steps by direction, which has to be 1 or -1 for it to move on.
    for (int32_t i = from; i >= 0 && i < n; i += direction) {
        const float point = array[size_t(i)];
        // Only the starting page and its neighbour can win by closeness. With points 0, 0.5, 1 the
        // margin is 0.2 * 0.5 = 0.1: going forward from page 0, f = 0.05 stays on page 0, and f =
        // 0.55 gives page 1 although its point lies behind f.
        if (std::abs(i - from) <= 1 && std::fabs(point - f) < FAST_SWIPE_REST_SHARE * step) return i;
        if (direction == 1 && point > f) return i;
        if (direction == -1 && point < f) return i;
    }
    // No page lies past f on this side, so the swipe ends on the outermost one.
    return fallback;
}

void SnapScrollRect::OnBeginDrag(engine::PointerEventData&) {
    beginDragTimer = engine::Time::time();
}

void SnapScrollRect::OnDrag(engine::PointerEventData&) {
    // Cancelling the glide here lets a quick swipe coast after release; otherwise Update would
    // pull the list back to the old target.
    lerp = false;
}

void SnapScrollRect::OnEndDrag(engine::PointerEventData&) {
    const float dt = engine::Time::time() - beginDragTimer;
    if (dt > FAST_SWIPE_SECONDS) {
        MoveToPage(FindNearest_SlowSwipe(Position(), points));
        return;
    }
    const engine::ScrollRect* view = scroll.get();
    const float velocity = !view ? 0.f : view->horizontal ? view->velocity().x : view->velocity().y;
    // Content moving towards the start shows the page before.
    direction = velocity > 0 ? -1 : 1;
    // Position() is read when the task runs, so the page is chosen from where the list has coasted
    // to by then.
    Timer::Schedule(
        this, [this] { MoveToPage(FindNearest_FastSwipe(Position(), points)); }, FAST_SWIPE_SETTLE_SECONDS);
}

void SnapScrollRect::Update() {
    engine::ScrollRect* view = scroll.get();
    if (!view || view->dragging()) return;
    if (lerp) {
        // Never past the point, however long the frame.
        const float t = std::min(1.f, view->elasticity * float(speed) * engine::Time::deltaTime());
        // Each frame covers a share of the distance left: elasticity 0.1, speed 10 and a frame of
        // 0.02 s give t = 0.02, so a glide from 0 to 0.5 first moves to 0.01.
        const float position = engine::Lerp(Position(), target, t);
        // Shrinking steps may never land exactly, so the last stretch is closed by setting the
        // target itself.
        if (std::fabs(position - target) < SNAP_TOLERANCE) {
            SetPosition(target);
            lerp = false;
            restingView_ = ViewSize(*view);
        } else {
            SetPosition(position);
        }
        return;
    }
    const engine::Vec2 size = ViewSize(*view);
    // A list still coasting from a swipe is left alone. Once still, it returns to target rather
    // than to the nearest point, so a resize keeps the same page.
    if (!(size == restingView_) && view->velocity().x == 0 && view->velocity().y == 0) {
        SetPosition(target);
        restingView_ = size;
    }
}

}  // namespace hexfill
