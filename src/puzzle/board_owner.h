#pragma once
// The scene controller a board belongs to: the play controller in play, the maker's controller in
// the maker. The board takes its saved placement and its marker pool from it and reports completion
// to it, without knowing which one it is.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "rules/level_prefs.h"

namespace hexfill {

class Pooler;

class BoardOwner {
  public:
    virtual ~BoardOwner() = default;
    virtual std::shared_ptr<LevelPrefs> levelPrefs() = 0;
    virtual Pooler* pooler() = 0;
    virtual void OnComplete(int numTile) = 0;

    // The live owner, read through a weak handle: empty before an owner wakes, and again once it
    // is destroyed, so the board never reaches a controller of a scene that has gone.
    static engine::Handle<BoardOwner> Current();
    // Makes the owner, a component, the live one (from its Awake); null forgets it.
    template <class T>
    requires std::is_base_of_v<engine::Component, T> && std::is_base_of_v<BoardOwner, T>
    static void SetCurrent(T* owner) {
        SetCurrentHandle(owner ? engine::Handle<BoardOwner>(owner, owner->token()) : nullptr);
    }
    static void SetCurrent(std::nullptr_t) { SetCurrentHandle(nullptr); }

  private:
    static void SetCurrentHandle(engine::Handle<BoardOwner> owner);
};

}  // namespace hexfill
