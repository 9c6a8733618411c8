/*
 * Delays an action by wrapping it in a coroutine that waits and then calls it; Invoke starts that
 * coroutine on the given component.
 */
#include "framework/behaviour_extensions.h"

namespace hexfill {

engine::RoutineHandle BehaviourExtensions::Invoke(engine::Component* me, std::function<void()> theDelegate,
                                                  float time) {
    return me->StartRoutine(ExecuteAfterTime(std::move(theDelegate), time));
}

// The action is taken by value so that it lives in the coroutine's frame; a reference would dangle
// once Invoke has returned.
engine::Routine BehaviourExtensions::ExecuteAfterTime(std::function<void()> theDelegate, float delay) {
    co_await engine::Wait::Seconds(delay);
    theDelegate();
}

}  // namespace hexfill
