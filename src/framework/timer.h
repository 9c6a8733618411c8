#pragma once
// The framework's timer: a task run once after a delay in game seconds, owned by a component.
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace hexfill {

class Timer {
  public:
    using Task = std::function<void()>;
    static engine::RoutineHandle Schedule(engine::Component* _behaviour, float delay, Task task);
    static engine::Routine DoTask(Task task, float delay);
};

}  // namespace hexfill
