#pragma once
// The framework's timer: a task run once after a delay in game seconds, owned by a component. It is
// BehaviourExtensions under the framework's own names, with the same arguments in the same order
// (the owner, the work, the delay), so the two are never mixed up.
#include <functional>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/routine.h"

namespace hexfill {

class Timer {
  public:
    using Task = std::function<void()>;
    static engine::RoutineHandle Schedule(engine::Component* _behaviour, Task task, float delay);
    static engine::Routine DoTask(Task task, float delay);
};

}  // namespace hexfill
