#pragma once
// The base of every behaviour. Hooks, in the order the engine calls them:
//   Awake      when the component is added to an active object (or when its object first activates)
//   OnEnable   after Awake, and whenever the component or its object becomes active again
//   Start      once, at the start of the frame after it was created, before its first Update
//   Update / LateUpdate   every frame while active and enabled
//   OnDisable  when the component or its object stops being active, and before OnDestroy
//   OnDestroy  when it is destroyed (at the end of the frame that asked for it, or on scene change)
//   OnApplicationPause(paused), OnApplicationQuit
// An exception thrown by any hook is caught by the engine, written to the error log, and the frame
// goes on.
#include <memory>
#include <string>

#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/routine.h"

namespace engine {

class Object;
class Engine;

class Component {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object* object() const { return object_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyRequested_; }

    Handle<Component> handle() const { return {const_cast<Component*>(this), token_}; }
    template <class T>
    Handle<T> handleAs() {
        return {static_cast<T*>(this), token_};
    }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

    // Starts a routine owned by this component: its first step runs now, the rest as it waits.
    // The routine ends with the component and stops when the object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    // The name of the concrete class, for log lines.
    std::string TypeName() const;

    // True when this component needs frames to keep drawing (for example inertia or a polling
    // queue); an idle loop may otherwise sleep.
    virtual bool IsAnimating() const { return false; }

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class Object;
    friend class Engine;
    Object* object_ = nullptr;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyRequested_ = false;
};

}  // namespace engine
