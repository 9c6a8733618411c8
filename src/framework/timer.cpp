#include "framework/timer.h"

#include "framework/behaviour_extensions.h"

namespace hexfill {

// The framework's two names for one delayed call: both run through BehaviourExtensions' routine.
engine::RoutineHandle Timer::Schedule(engine::Component* _behaviour, Task task, float delay) {
    return BehaviourExtensions::Invoke(_behaviour, std::move(task), delay);
}

engine::Routine Timer::DoTask(Task task, float delay) {
    return BehaviourExtensions::ExecuteAfterTime(std::move(task), delay);
}

}  // namespace hexfill
