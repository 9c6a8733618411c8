#include "framework/main_thread_dispatcher.h"

#include <deque>
#include <mutex>

#include "platform/engine/objects/main_loop_wake.h"
#include "platform/engine/objects/statics.h"

namespace hexfill {
namespace {

// The queue and its lock are made on first use and never destroyed: a thread may still hand work
// over while the process shuts down, after every static of this file would have been torn down.
struct Queue {
    std::mutex lock;
    std::deque<std::function<bool(MainThreadDispatcher&)>> entries;
};

Queue& queue() {
    static Queue* q = new Queue;
    return *q;
}

// Registered while the program starts, on the main thread, not on the first Enqueue (which may come
// from another thread). The queue itself is immortal, so it is emptied rather than replaced.
[[maybe_unused]] const bool registered = engine::Statics::OnReset([] {
    std::lock_guard guard(queue().lock);
    queue().entries.clear();
});

}  // namespace

void MainThreadDispatcher::Append(Starter starter) {
    {
        std::lock_guard guard(queue().lock);
        queue().entries.push_back(std::move(starter));
    }
    // An idle game sleeps until input arrives; the entry must not wait for the next key press.
    engine::WakeMainLoop();
}

void MainThreadDispatcher::Enqueue(Action action) {
    Append([action = std::move(action)](MainThreadDispatcher& d) mutable {
        return !d.StartRoutine(ActionWrapper(std::move(action))).failed();
    });
}

void MainThreadDispatcher::Enqueue(RoutineFactory routine) {
    Append([routine = std::move(routine)](MainThreadDispatcher& d) {
        return !d.StartRoutine(routine()).failed();
    });
}

engine::Routine MainThreadDispatcher::ActionWrapper(Action action) {
    action();
    co_await engine::Wait::NextFrame();
}

size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard guard(queue().lock);
    return queue().entries.size();
}

void MainThreadDispatcher::Update() {
    // A copy on its way out leaves the queue to the live dispatcher.
    if (!isInstance()) return;
    // Entries appended during the drain (from here or another thread) run in this same drain.
    // An entry that fails has left the queue; the rest wait for the next frame.
    for (;;) {
        Starter next;
        {
            std::lock_guard guard(queue().lock);
            if (queue().entries.empty()) return;
            next = std::move(queue().entries.front());
            queue().entries.pop_front();
        }
        if (!next(*this)) return;
    }
}

}  // namespace hexfill
