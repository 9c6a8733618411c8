/*
 * Implements the parts of a component that need the engine: switching it on or off and running its
 * routines go through Engine::Current(), while the component supplies itself as the owner.
 */
#include "platform/engine/objects/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/routine_scheduler.h"

namespace engine {

Component::~Component() = default;

// Setting the value it already has stops here; a real change is left to the engine, and enabled_
// is not written in this method.
void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    Engine::Current().SetComponentEnabled(this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyRequested_ && object_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Like a routine started on an inactive object, it would never run: refuse it plainly.
    if (!object_ || !object_->activeInHierarchy()) {
        // Thrown inside Guard, so the caller gets an empty handle back.
        Guard("StartRoutine", this, [this] {
            throw std::logic_error("cannot start a routine on inactive object " +
                                   (object_ ? object_->name : "?"));
        });
        return {};
    }
    return RoutineHandle(Engine::Current().routines().Start(this, std::move(routine)));
}

void Component::StopRoutine(const RoutineHandle& routine) {
    // A routine state that no longer exists, or one owned by another component, is left alone.
    if (auto s = routine.state().lock())
        if (s->owner == this) Engine::Current().routines().Cancel(s);
}

void Component::StopAllRoutines() {
    Engine::Current().routines().CancelOwnedBy(this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails. The text is copied before the buffer
    // is freed, and freeing null does nothing.
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return out;
}

}  // namespace engine
