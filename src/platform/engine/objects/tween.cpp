/*
 * Changes positions, scales and plain numbers over time, and completes or kills those changes. The
 * factories build a shared state around a step function and hand it to the engine's manager, which
 * stamps it with the clock; the returned Tween edits that same state, so its setters work after
 * registration. Tick turns elapsed time into a progress from 0 to 1, eases it and calls the step
 * through Guard. Ending a tween only changes its status; the entry leaves the list at the end of a
 * Tick.
 */
#include "platform/engine/objects/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/routine_scheduler.h"
#include "platform/engine/objects/tween_manager.h"

namespace engine {

// The in-out curves join two halves at t = 0.5: InOutQuad gives 2 * 0.0625 = 0.125 at t = 0.25 and
// 1 - 0.25 / 2 = 0.875 at t = 0.75.
float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    constexpr float PI = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        // The result passes 1 before settling there (about 1.088 at t = 0.5), so a step function
        // must accept values beyond its end point.
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
        }
    }
    return t;
}

// Like the other setters, does nothing on an empty Tween and returns itself for chaining.
Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}
Tween& Tween::SetPingPong() {
    if (state_) state_->pingPong = true;
    return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
    if (state_) state_->realTime = realTime;
    return *this;
}
Tween& Tween::SetWakesLoop(bool wakes) {
    if (state_) state_->wakesLoop = wakes;
    return *this;
}
// Stored as seconds between frames: 20 becomes 0.05. Zero or less stores 0, which NextWake takes
// as a request for every frame. Tick ignores the interval and steps the tween whenever it runs.
Tween& Tween::SetFrameRate(float framesPerSecond) {
    if (state_) state_->frameInterval = framesPerSecond > 0 ? 1 / framesPerSecond : 0;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (state_) state_->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void(float)> callback) {
    if (state_) state_->onUpdate = std::move(callback);
    return *this;
}
bool Tween::running() const {
    return state_ && state_->alive();
}
float Tween::duration() const {
    return state_ ? state_->duration : 0;
}

// Without complete, the value stays where the last step left it and no end callback runs.
void Tween::Kill(bool complete) {
    if (!running()) return;
    if (complete)
        Engine::Current().tweens().Complete(*state_);
    else
        state_->status = TweenState::Status::Killed;
}

bool Tween::Awaiter::await_ready() const {
    return !state || !state->alive();
}
void Tween::Awaiter::await_suspend(Routine::Handle h) const {
    SuspendUntilTweenEnds(h, state);
}

// ---- manager ----

std::shared_ptr<TweenState> TweenManager::Add(std::shared_ptr<TweenState> t) {
    // Tick compares this with the current frame to hold back the first step. Both clocks are
    // stamped because SetRealTime may choose between them after the tween was added.
    t->createdFrame = clock_.frame;
    t->startTime = clock_.time;
    t->startRealTime = clock_.realTime;
    tweens_.push_back(t);
    return t;
}

// The status changes before any callback runs, so Tick and NextWake already pass this tween over.
// With the target gone the last step is skipped, but the end callback still runs.
void TweenManager::Complete(TweenState& t) {
    t.status = TweenState::Status::Completed;
    if (!t.target.expired()) {
        // A ping-pong tween completes at the end of the leg it is on: 0 when coming back, 1 when
        // going out.
        const float end = t.pingPong && !t.forward ? 0.f : 1.f;
        Guard("tween step", [&] { t.apply(Evaluate(t.ease, end)); });
        if (t.onUpdate) Guard("tween update", [&] { t.onUpdate(Lerp(t.from, t.to, Evaluate(t.ease, end))); });
    }
    if (t.onComplete) Guard("tween end callback", t.onComplete);
}

void TweenManager::Tick() {
    // Callbacks may add tweens and so reallocate the list. The index stays valid where an iterator
    // would not, the copied pointer keeps the state alive during its step, and the count taken
    // here leaves newcomers for the next Tick.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> t = tweens_[i];
        if (t->status != TweenState::Status::Running) continue;
        // A lost target kills the tween without its end callback.
        if (t->target.expired()) {
            t->status = TweenState::Status::Killed;
            continue;
        }
        if (t->createdFrame == clock_.frame) continue;  // starts on the frame after it was made
        // Measured from the start stamp, not summed frame by frame, so a long frame lands at the
        // right place and no error builds up.
        t->elapsed = t->realTime ? clock_.realTime - t->startRealTime : clock_.time - t->startTime;
        const bool atEnd = t->duration <= 0 || t->elapsed >= double(t->duration);
        if (atEnd && !t->pingPong) {
            Complete(*t);
            continue;
        }
        float p = 1;
        if (t->duration > 0) {
            // Back and forth without end: even legs go out, odd legs come back.
            const double legs = std::floor(t->elapsed / double(t->duration));
            // With a duration of 2 and 2.5 elapsed, legs is 1, so the tween is coming back; p is
            // 0.5 / 2 = 0.25 and is turned into 0.75 below.
            t->forward = std::fmod(legs, 2.0) == 0;
            p = float((t->elapsed - legs * double(t->duration)) / double(t->duration));
        } else {
            // With no duration there are no legs to count, so each Tick jumps to the opposite end.
            t->forward = !t->forward;
        }
        if (!t->forward) p = 1 - p;
        const float e = Evaluate(t->ease, p);
        Guard("tween step", [&] { t->apply(e); });
        if (t->onUpdate) Guard("tween update", [&] { t->onUpdate(Lerp(t->from, t->to, e)); });
    }
    // Removal waits until the loop is over, so ending a tween inside a callback never shifts the
    // indices.
    std::erase_if(tweens_, [](const auto& t) { return t->status != TweenState::Status::Running; });
}

// Neither pointer ordering before the other means both share one owner, a test that also works on
// expired pointers. Matches are only marked, so a step may call this while Tick is walking the
// list.
void TweenManager::KillAll(const std::shared_ptr<LifeToken>& target) {
    for (auto& t : tweens_)
        if (!t->target.owner_before(target) && !target.owner_before(t->target))
            t->status = TweenState::Status::Killed;
}

size_t TweenManager::runningCount() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->alive(); }));
}

// Real seconds until a tween wants a frame: 0 for every frame, infinity when none asks.
float TweenManager::NextWake() const {
    float wake = std::numeric_limits<float>::infinity();
    for (const auto& t : tweens_) {
        if (t->status != TweenState::Status::Running || !t->wakesLoop) continue;
        if (t->frameInterval <= 0) return 0;
        float until = t->frameInterval;
        if (!t->pingPong) {
            // The end is drawn when it is reached, not up to a step late.
            const double end = (t->realTime ? t->startRealTime : t->startTime) + double(t->duration);
            const double now = t->realTime ? clock_.realTime : clock_.time;
            const double scale = t->realTime ? 1.0 : double(clock_.timeScale);
            // Game time left is converted to real time: 0.06 left at scale 2 is 0.03 seconds,
            // which beats an interval of 0.1. At scale 0 the end never comes nearer, so the plain
            // interval stands.
            if (scale > 0) until = std::min(until, float(std::max(0.0, end - now) / scale));
        }
        wake = std::min(wake, until);
    }
    return wake;
}

// ---- factories ----

namespace Tweens {
namespace {

Tween Make(const std::shared_ptr<LifeToken>& target, float duration, std::function<void(float)> apply) {
    auto s = std::make_shared<TweenState>();
    s->target = target;
    s->duration = duration;
    s->apply = std::move(apply);
    return Tween(Engine::Current().tweens().Add(std::move(s)));
}

// The start is read now, in the same space the steps write to, so moves made by other code before
// the first step are overwritten. The handle is looked up at every step because the object may be
// gone by then.
Tween MoveImpl(Object* target, Vec3 to, float duration, bool world) {
    const Vec3 from = world ? target->position() : target->localPosition();
    Handle<Object> h = target->handle();
    return Make(target->token(), duration, [h, from, to, world](float e) {
        if (Object* o = h.get()) {
            const Vec3 p = from + (to - from) * e;
            world ? o->SetPosition(p) : o->SetLocalPosition(p);
        }
    });
}

}  // namespace

Tween Move(Object* target, Vec3 worldTo, float duration) {
    return MoveImpl(target, worldTo, duration, true);
}

// A distance of 6 at 3 units per second takes 2 seconds. A speed of zero or less gives duration 0,
// which jumps to the target on the first step.
Tween MoveAtSpeed(Object* target, Vec3 worldTo, float unitsPerSecond) {
    const float d = Vec3::Distance(target->position(), worldTo);
    return MoveImpl(target, worldTo, unitsPerSecond > 0 ? d / unitsPerSecond : 0, true);
}

Tween MoveLocal(Object* target, Vec3 localTo, float duration) {
    return MoveImpl(target, localTo, duration, false);
}

Tween Scale(Object* target, Vec3 to, float duration) {
    const Vec3 from = target->localScale();
    Handle<Object> h = target->handle();
    return Make(target->token(), duration, [h, from, to](float e) {
        if (Object* o = h.get()) o->SetLocalScale(from + (to - from) * e);
    });
}

Tween ScaleAtSpeed(Object* target, Vec3 to, float unitsPerSecond) {
    const float d = Vec3::Distance(target->localScale(), to);
    return Scale(target, to, unitsPerSecond > 0 ? d / unitsPerSecond : 0);
}

// Builds its own state because Make does not set from and to, which Tick needs to pass the actual
// number to an OnUpdate callback.
Tween Value(const std::shared_ptr<LifeToken>& owner, float from, float to, float duration,
            std::function<void(float)> apply) {
    auto s = std::make_shared<TweenState>();
    s->target = owner;
    s->duration = duration;
    s->from = from;
    s->to = to;
    // The number is applied as the tween's own step, so an OnUpdate added later is heard as well.
    s->apply = [from, to, apply = std::move(apply)](float e) { apply(Lerp(from, to, e)); };
    return Tween(Engine::Current().tweens().Add(std::move(s)));
}

void KillAll(const std::shared_ptr<LifeToken>& target) {
    Engine::Current().tweens().KillAll(target);
}
size_t RunningCount() {
    return Engine::Current().tweens().runningCount();
}

}  // namespace Tweens
}  // namespace engine
