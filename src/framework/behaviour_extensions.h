#pragma once
// Runs an action once, some seconds of game time later, as a routine owned by a component: it ends
// with the component and never runs inside the call that schedules it, even for a delay of 0.
#include <functional>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/routine.h"

namespace hexfill {

class BehaviourExtensions {
  public:
    static engine::RoutineHandle Invoke(engine::Component* me, std::function<void()> theDelegate, float time);
    static engine::Routine ExecuteAfterTime(std::function<void()> theDelegate, float delay);
};

}  // namespace hexfill
