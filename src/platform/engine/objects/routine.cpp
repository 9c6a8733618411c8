/*
 * Runs coroutines as routines that a scheduler resumes frame by frame. An awaiter records in the
 * routine's RoutineState what it waits for; RunPhase later asks Due whether that has come and
 * calls Resume for the next step. Start runs the first step at once, and Finish resumes a waiting
 * parent directly. The state owns the coroutine frame from Start until the routine finishes or is
 * cancelled, and a routine in the middle of a step is only marked, then destroyed when the step
 * ends.
 */
#include "platform/engine/objects/routine.h"

#include <algorithm>
#include <limits>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/routine_scheduler.h"
#include "platform/engine/objects/tween_manager.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame held so far is destroyed first; the exchange then empties the other side, so a
        // frame has one owner.
        if (coro_) coro_.destroy();
        coro_ = std::exchange(other.coro_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (coro_) coro_.destroy();
}

namespace {

// The promise's state pointer is set in Start, so this holds only for routines that were started.
RoutineState& StateOf(Routine::Handle h) {
    return *h.promise().state;
}

// Notes when the wait began, which Due needs to keep a routine from going on too early. Awaiters
// call it first and then add their own detail.
void Suspend(Routine::Handle h, RoutineState::WaitKind kind) {
    RoutineState& s = StateOf(h);
    Engine& e = Engine::Current();
    s.wait = kind;
    s.frame = e.clock().frame;
    s.inEndOfFramePass = e.routines().inEndOfFramePass();
}

bool TweenOver(const RoutineState& s) {
    auto t = s.tween.lock();
    // A tween that no longer exists counts as over, or its routine would wait forever.
    return !t || !t->alive();
}

}  // namespace

bool Routine::ChildAwaiter::await_suspend(Handle parentHandle) {
    RoutineState& parent = StateOf(parentHandle);
    if (parent.cancelled) {
        // Stopped during this step (its object went inactive, say): it starts nothing more and
        // ends at this suspension.
        Suspend(parentHandle, RoutineState::WaitKind::Child);
        return true;
    }
    auto& scheduler = Engine::Current().routines();
    started = scheduler.Start(parent.owner, std::move(child));
    // Returning false lets the parent go on without suspending. The links below are not set yet
    // during the child's first step, so Finish cannot resume the parent while it is still running.
    if (!started || started->done) return false;  // finished within its first step
    started->parent = parent.self;
    parent.child = started;
    // Cancelling the parent cancels a child it started itself.
    parent.ownsChild = true;
    Suspend(parentHandle, RoutineState::WaitKind::Child);
    return true;
}

bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->done;
}

// False as well once the state is gone, so a failure can be read only while something still holds
// the state.
bool RoutineHandle::failed() const {
    auto s = state_.lock();
    return s && s->failed;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
    auto s = target.lock();
    return !s || s->done;
}

bool RoutineHandle::Awaiter::await_suspend(Routine::Handle h) {
    RoutineState& me = StateOf(h);
    me.child = target;
    // The target has one parent link, so a later waiter replaces an earlier one, which then goes
    // on through the Child case in Due.
    if (auto t = target.lock()) t->parent = me.self;
    // The target was started elsewhere and keeps running if this waiter is cancelled.
    me.ownsChild = false;
    Suspend(h, RoutineState::WaitKind::Child);
    return true;
}

namespace Wait {

void Seconds::await_suspend(Routine::Handle h) const {
    Suspend(h, RoutineState::WaitKind::GameTime);
    StateOf(h).until = Engine::Current().clock().time + double(seconds);
}

void RealSeconds::await_suspend(Routine::Handle h) const {
    Suspend(h, RoutineState::WaitKind::RealTime);
    StateOf(h).until = Engine::Current().clock().realTime + double(seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    Suspend(h, RoutineState::WaitKind::NextFrame);
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    Suspend(h, RoutineState::WaitKind::EndOfFrame);
}

void KeyUp::await_suspend(Routine::Handle h) const {
    Suspend(h, RoutineState::WaitKind::KeyUp);
    StateOf(h).key = key;
}

void Until::await_suspend(Routine::Handle h) const {
    Suspend(h, RoutineState::WaitKind::Until);
    StateOf(h).condition = condition;
}

void UntilWoken::await_suspend(Routine::Handle h) const {
    Suspend(h, RoutineState::WaitKind::UntilWoken);
    // Due tests this just as it does for Until. The difference is in NextWake, which lets the loop
    // sleep here but not for Until.
    StateOf(h).condition = condition;
}

}  // namespace Wait

void SuspendUntilTweenEnds(Routine::Handle h, std::weak_ptr<TweenState> tween) {
    Suspend(h, RoutineState::WaitKind::Tween);
    StateOf(h).tween = std::move(tween);
}

// ---- scheduler ----

RoutineScheduler::~RoutineScheduler() {
    // Coroutine handles do not destroy their frames by themselves.
    CancelAll();
}

std::shared_ptr<RoutineState> RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine) return nullptr;
    auto s = std::make_shared<RoutineState>();
    s->coro = routine.Release();
    s->coro.promise().state = s.get();
    s->self = s;
    s->owner = owner;
    if (owner) s->ownerToken = owner->token();
    // Listed before the first step, so CancelOwnedBy can find the routine even while that step
    // runs.
    routines_.push_back(s);
    // A short routine may already be done when Start returns.
    Resume(s);
    return s;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->done || s->cancelled) return;
    // The finished wait is cleared before the step, which may record a new one; this also lets go
    // of whatever the old condition captured.
    s->wait = RoutineState::WaitKind::None;
    s->condition = nullptr;
    s->tween.reset();
    s->running = true;
    s->coro.resume();
    s->running = false;
    if (s->coro.done()) {
        if (auto error = s->coro.promise().error) {
            s->failed = true;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error(std::string("Exception in routine of ") + (s->owner ? s->owner->TypeName() : "?") +
                           ": " + e.what());
            } catch (...) {
                Log::Error("Unknown exception in a routine");
            }
        }
        Finish(s);
    } else if (s->cancelled) {
        // Cancel came during the step and could not destroy a running frame, so it is done here.
        s->coro.destroy();
        s->coro = {};
        s->done = true;
    }
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& s) {
    s->done = true;
    if (s->coro) {
        // The child's locals are destroyed before the parent goes on.
        s->coro.destroy();
        s->coro = {};
    }
    // A parent waiting on this routine goes on in the same frame, as if the child were inline.
    if (auto parent = s->parent.lock()) {
        // The parent may have been stopped or have moved on to another wait since the link was
        // made, so it is resumed only if it still waits for this very routine.
        if (!parent->done && !parent->cancelled && !parent->running &&
            parent->wait == RoutineState::WaitKind::Child && parent->child.lock() == s)
            Resume(parent);
    }
}

void RoutineScheduler::Cancel(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->done || s->cancelled) return;
    s->cancelled = true;
    if (s->ownsChild) Cancel(s->child.lock());
    // This path skips Finish: a parent waiting on a cancelled child is not resumed here but finds
    // it done at a later Due check.
    if (!s->running) {
        if (s->coro) s->coro.destroy();
        s->coro = {};
        s->done = true;
    }
}

void RoutineScheduler::CancelOwnedBy(const Component* owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        // Destroying a frame runs destructors that may start routines and grow the list, hence the
        // index and the copied pointer.
        auto s = routines_[i];
        if (s->owner == owner && !s->done) Cancel(s);
    }
}

void RoutineScheduler::CancelAll() {
    for (size_t i = 0; i < routines_.size(); ++i) Cancel(routines_[i]);
    routines_.clear();
}

bool RoutineScheduler::Due(RoutineState& s, bool endOfFrame) {
    using K = RoutineState::WaitKind;
    // A routine that begins this wait inside the end-of-frame pass must sit out the rest of that
    // pass, or it could run twice in one frame.
    if (endOfFrame) return s.wait == K::EndOfFrame && !(s.inEndOfFramePass && s.frame == clock_.frame);
    // A wait begun in frame 7 is first checked in frame 8, so even zero seconds cost a frame. This
    // is also all that NextFrame needs.
    if (clock_.frame <= s.frame) return false;
    switch (s.wait) {
        case K::GameTime:
            return clock_.time >= s.until;
        case K::RealTime:
            return clock_.realTime >= s.until;
        case K::NextFrame:
            return true;
        case K::KeyUp:
            return Engine::Current().KeyUp(s.key);
        case K::Tween:
            return TweenOver(s);
        case K::Until:
        case K::UntilWoken: {
            // Cleared only after the condition has returned, so it stays set when an exception
            // cuts the call short.
            bool ready = false, threw = true;
            Guard("routine condition", s.owner, [&] {
                ready = s.condition();
                threw = false;
            });
            // A condition that throws would throw every frame: it ends its routine, like a step does.
            if (threw) {
                s.failed = true;
                Cancel(s.self.lock());
            }
            return ready && !threw;
        }
        case K::Child: {
            auto c = s.child.lock();
            return !c || c->done;
        }
        case K::EndOfFrame:
        case K::None:
            return false;
    }
    return false;
}

void RoutineScheduler::RunPhase(bool endOfFrame) {
    inEndOfFramePass_ = endOfFrame;
    // Routines started during the pass land beyond n; they have had their first step and wait for
    // a later pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy, because a step can start routines and make the vector move its elements.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->done || s->cancelled) continue;
        // A destroyed owner's routines stop at once, not at the end of the frame.
        if (s->owner && (s->ownerToken.expired() || s->owner->destroyed())) {
            Cancel(s);
            continue;
        }
        if (Due(*s, endOfFrame)) Resume(s);
    }
    inEndOfFramePass_ = false;
    // Removal waits until the loop is over so that the indices stay valid.
    std::erase_if(routines_, [](const auto& s) { return s->done; });
}

// Tells how many real seconds the loop may sleep as far as routines are concerned: 0 for a wait
// that needs the next frame, infinity when nothing here has a time.
float RoutineScheduler::NextWake() const {
    using K = RoutineState::WaitKind;
    float wake = std::numeric_limits<float>::infinity();
    for (const auto& s : routines_) {
        if (s->done) continue;
        switch (s->wait) {
            case K::NextFrame:
            case K::EndOfFrame:
            case K::Until:
                return 0;
            case K::GameTime:
                // Game time is turned into real time: 2 seconds left at time scale 0.5 make 4. At
                // scale 0 the wait cannot end by itself and sets no wake time.
                if (clock_.timeScale > 0)
                    wake = std::min(wake, float(std::max(0.0, s->until - clock_.time) / clock_.timeScale));
                break;
            case K::RealTime:
                wake = std::min(wake, float(std::max(0.0, s->until - clock_.realTime)));
                break;
            case K::Tween:
                if (TweenOver(*s)) return 0;
                break;
            case K::UntilWoken:  // whoever makes it true wakes the loop
            case K::KeyUp:       // input wakes the loop by itself
            case K::Child:
            case K::None:
                break;
        }
    }
    return wake;
}

size_t RoutineScheduler::activeCount() const {
    // Finished routines stay listed until a pass ends, so the list's size would count too many.
    return size_t(std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->done; }));
}

}  // namespace engine
