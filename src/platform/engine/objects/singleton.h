#pragma once
// Components that exist once for the whole run: the sound and music players, the catalogue, the
// main-thread dispatcher, the application's controllers and services.
//
//   class Sound : public engine::Singleton<Sound> {
//     protected:
//       void OnClaimed() override { ... }   // in place of Awake, in the live one only
//   };
//   if (Sound* s = Sound::Instance()) s->PlayButton();
//
// The first one to wake claims the instance slot and, unless told otherwise, survives scene loads
// (its root object moves to the persistent scene). A later copy destroys its own object as it
// wakes, so none of its components starts, updates or hears the pointer; a scene may carry its own
// copy without replacing the first. The slot is emptied by the engine's reset point, and reads empty
// once the live one is destroyed.
//
// Two look-ups:
//   Live()      reads the slot and nothing else: null until one has woken. Cheap, for every frame,
//               and what a caller wants when "none yet" must stay none.
//   Instance()  reads the slot and, when it is empty, searches the active loaded objects for one and
//               makes it the live one (a search of the whole tree). For code that may run before any
//               of them has woken, or right after a reset.
#include <vector>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/statics.h"

namespace engine {

enum class LaterCopy {
    DestroysItsObject,  // the usual: a copy placed by a later scene vanishes at once
    StaysInert,         // the copy stays and simply never claims (e.g. a loader entered again)
};

struct SingletonRules {
    bool survivesSceneLoads = true;
    LaterCopy laterCopy = LaterCopy::DestroysItsObject;
};

template <class T, SingletonRules RULES = SingletonRules{}>
class Singleton : public Component {
  public:
    // Small i: the live instance from the slot, or null. Never searches, never claims.
    static T* Live() {
        T* live = Slot().get();
        return live && !live->destroyed() ? live : nullptr;
    }

    // Capital I: the live instance; with the slot empty, the first active one among the loaded objects,
    // which then claims the slot. Null when there is none.
    static T* Instance() {
        if (T* live = Live()) return live;
        for (T* found : SceneManager::FindObjectsOfType<T>())
            if (!found->destroyed()) {
                found->Claim();
                return found;
            }
        return nullptr;
    }

    bool isInstance() const { return Live() == this; }

  protected:
    // Runs in the component that becomes the instance, right after it claimed the slot: when it
    // wakes, or when Instance() finds it with the slot empty.
    virtual void OnClaimed() {}

    void Awake() final {
        T* live = Live();
        if (live == this) return;
        if (live) {
            if constexpr (RULES.laterCopy == LaterCopy::DestroysItsObject) Object::Destroy(object());
            return;
        }
        Claim();
    }

  private:
    static Handle<T>& Slot() {
        static Resettable<Handle<T>> slot;
        return slot.value;
    }

    void Claim() {
        Slot() = handleAs<T>();
        if constexpr (RULES.survivesSceneLoads) Object::DontDestroyOnLoad(object());
        OnClaimed();
    }
};

}  // namespace engine
