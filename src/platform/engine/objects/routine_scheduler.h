#pragma once
// Owns the suspended routines and resumes them when their waits are over.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/routine.h"

namespace engine {

struct Clock;
struct TweenState;

struct RoutineState {
    enum class WaitKind {
        None,
        GameTime,
        RealTime,
        NextFrame,
        EndOfFrame,
        Until,
        UntilWoken,
        KeyUp,
        Tween,
        Child
    };
    Routine::Handle coro;
    Component* owner = nullptr;
    std::weak_ptr<LifeToken> ownerToken;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int key = 0;                    // for KeyUp
    uint64_t frame = 0;             // frame of the suspension: a wait never ends in the frame it began
    bool inEndOfFramePass = false;  // suspended during the end-of-frame pass: waits for the next one
    std::function<bool()> condition;
    std::weak_ptr<TweenState> tween;     // the tween this one waits for
    std::weak_ptr<RoutineState> child;   // the routine this one waits for
    std::weak_ptr<RoutineState> parent;  // the routine waiting for this one
    std::weak_ptr<RoutineState> self;
    bool ownsChild = false;  // the child was started by co_await and dies with us
    bool running = false;
    bool done = false;
    bool cancelled = false;
    bool failed = false;  // a step threw
};

// Suspends a routine until the tween ends or dies. It needs no frame of its own while the tween
// runs (the tween asks for those), only the one after the tween is over.
void SuspendUntilTweenEnds(Routine::Handle h, std::weak_ptr<TweenState> tween);

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();

    std::shared_ptr<RoutineState> Start(Component* owner, Routine routine);
    // Resumes the routines whose waits are over; endOfFrame resumes those waiting for it.
    void RunPhase(bool endOfFrame);
    void Cancel(const std::shared_ptr<RoutineState>& s);
    void CancelOwnedBy(const Component* owner);
    void CancelAll();
    // Seconds until a routine needs to run: 0 when one polls every frame. A routine that waits for
    // input needs none: the input itself brings the next frame.
    float NextWake() const;
    size_t activeCount() const;
    bool inEndOfFramePass() const { return inEndOfFramePass_; }
    const Clock& clock() const { return clock_; }

  private:
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Finish(const std::shared_ptr<RoutineState>& s);
    bool Due(RoutineState& s, bool endOfFrame);

    const Clock& clock_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    bool inEndOfFramePass_ = false;
};

}  // namespace engine
