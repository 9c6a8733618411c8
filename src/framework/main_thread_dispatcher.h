#pragma once
// Hands work that arrives on another thread (callbacks of the ad network) to the main thread, where
// every game object lives. One queue for the whole process, under the program's one lock: entries
// wait there until a dispatcher component updates, even across scene changes.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace hexfill {

class MainThreadDispatcher : public engine::Component {
  public:
    using Action = std::function<void()>;
    // Makes a routine when the entry runs; routines are made on the main thread, never shared.
    using RoutineFactory = std::function<engine::Routine()>;

    // The live dispatcher of the run, or null.
    static MainThreadDispatcher* instance();

    // May be called from any thread.
    void Enqueue(Action action);
    void Enqueue(RoutineFactory routine);

    // A routine whose first step invokes the action; it then waits one frame and ends.
    static engine::Routine ActionWrapper(Action action);

    static size_t PendingCount();

    bool IsAnimating() const override { return PendingCount() > 0; }

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // A starter owns the routine to start and the dispatcher to start it on.
    using Starter = std::function<bool()>;
    static void Append(Starter starter);
    static std::mutex& lock();
    static std::deque<Starter>& executionQueue();
};

}  // namespace hexfill
