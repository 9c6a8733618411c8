#pragma once
// Hands work that arrives on another thread (callbacks of the ad network) to the main thread, where
// every game object lives. One queue for the whole process, under the program's one lock: entries
// wait there until the live dispatcher component updates, even across scene changes and when the
// dispatcher is replaced by another.
//
// Work is handed over through the static Enqueue, never through a dispatcher pointer: a thread that
// kept one could outlive the component it points to.
#include <functional>

#include "platform/engine/objects/routine.h"
#include "platform/engine/objects/singleton.h"

namespace hexfill {

// One dispatcher serves the run and survives scene loads; a later copy removes itself.
class MainThreadDispatcher : public engine::Singleton<MainThreadDispatcher> {
  public:
    using Action = std::function<void()>;
    // Makes a routine when the entry runs; routines are made on the main thread, never shared.
    using RoutineFactory = std::function<engine::Routine()>;

    // Safe from any thread at any time, with or without a live dispatcher: the entry waits in the
    // queue for the live dispatcher's next update, and a main loop asleep for want of input wakes.
    static void Enqueue(Action action);
    static void Enqueue(RoutineFactory routine);

    // A routine whose first step invokes the action; it then waits one frame and ends.
    static engine::Routine ActionWrapper(Action action);

    static size_t PendingCount();

    bool IsAnimating() const override { return PendingCount() > 0; }

  protected:
    void Update() override;

  private:
    // A starter owns the routine to start; the dispatcher that drains it starts it on itself.
    using Starter = std::function<bool(MainThreadDispatcher&)>;
    static void Append(Starter starter);
};

}  // namespace hexfill
