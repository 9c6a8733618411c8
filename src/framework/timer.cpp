#include "framework/timer.h"

namespace hexfill {

engine::RoutineHandle Timer::Schedule(engine::Component* _behaviour, float delay, Task task) {
    return _behaviour->StartRoutine(DoTask(std::move(task), delay));
}

engine::Routine Timer::DoTask(Task task, float delay) {
    co_await engine::Wait::Seconds(delay);
    task();
}

}  // namespace hexfill
