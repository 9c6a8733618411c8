#include "framework/main_thread_dispatcher.h"

#include "platform/engine/object.h"
#include "platform/engine/statics.h"

namespace hexfill {
namespace {

engine::Handle<MainThreadDispatcher>& live() {
    static engine::Handle<MainThreadDispatcher> h;
    return h;
}

}  // namespace

std::mutex& MainThreadDispatcher::lock() {
    static std::mutex m;
    return m;
}

std::deque<MainThreadDispatcher::Starter>& MainThreadDispatcher::executionQueue() {
    static std::deque<Starter> q;
    static bool registered = engine::Statics::OnReset([] {
        std::lock_guard guard(lock());
        executionQueue().clear();
        live().reset();
    });
    (void)registered;
    return q;
}

MainThreadDispatcher* MainThreadDispatcher::instance() {
    return live().get();
}

void MainThreadDispatcher::Awake() {
    // One dispatcher serves the run; later copies go.
    if (live() && live().get() != this) {
        engine::Object::Destroy(object());
        return;
    }
    live() = handleAs<MainThreadDispatcher>();
    engine::Object::DontDestroyOnLoad(object());
}

void MainThreadDispatcher::OnDestroy() {
    if (live().get() == this) live().reset();
}

void MainThreadDispatcher::Append(Starter starter) {
    std::lock_guard guard(lock());
    executionQueue().push_back(std::move(starter));
}

void MainThreadDispatcher::Enqueue(Action action) {
    engine::Handle<MainThreadDispatcher> self = handleAs<MainThreadDispatcher>();
    Append([self, action = std::move(action)]() mutable {
        // A queued entry runs on whichever dispatcher drains it; the one it was given may be gone.
        MainThreadDispatcher* d = self ? self.get() : instance();
        if (!d) return true;
        return !d->StartRoutine(ActionWrapper(std::move(action))).failed();
    });
}

void MainThreadDispatcher::Enqueue(RoutineFactory routine) {
    engine::Handle<MainThreadDispatcher> self = handleAs<MainThreadDispatcher>();
    Append([self, routine = std::move(routine)] {
        MainThreadDispatcher* d = self ? self.get() : instance();
        if (!d) return true;
        return !d->StartRoutine(routine()).failed();
    });
}

engine::Routine MainThreadDispatcher::ActionWrapper(Action action) {
    action();
    co_await engine::Wait::NextFrame();
}

size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard guard(lock());
    return executionQueue().size();
}

void MainThreadDispatcher::Update() {
    // Entries appended during the drain (from here or another thread) run in this same drain.
    // An entry that fails has left the queue; the rest wait for the next frame.
    for (;;) {
        Starter next;
        {
            std::lock_guard guard(lock());
            if (executionQueue().empty()) return;
            next = std::move(executionQueue().front());
            executionQueue().pop_front();
        }
        if (!next()) return;
    }
}

}  // namespace hexfill
