#pragma once
// The controller of the level being played, as the dialogs see it: the pause dialog's replay asks it
// to put every piece back into the tray, and the pause button asks whether there is still a level to
// pause. The play controller sits in a layer above the dialogs, so it makes itself known here when
// it wakes.
#include <cstddef>
#include <type_traits>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"

namespace hexfill {

class LevelReplay {
  public:
    virtual ~LevelReplay() = default;
    virtual void Replay() = 0;
    // True from the moment the board is covered: the level is over and can no longer be paused or
    // replayed, only left.
    virtual bool IsComplete() const = 0;

    // The live one, through a weak handle: empty before one wakes and once it is destroyed, so a
    // dialog never reaches the controller of a scene that has gone.
    static engine::Handle<LevelReplay> Current();
    template <class T>
    requires std::is_base_of_v<engine::Component, T> && std::is_base_of_v<LevelReplay, T>
    static void SetCurrent(T* level) {
        SetCurrentHandle(level ? engine::Handle<LevelReplay>(level, level->token()) : nullptr);
    }
    static void SetCurrent(std::nullptr_t) { SetCurrentHandle(nullptr); }

  private:
    static void SetCurrentHandle(engine::Handle<LevelReplay> level);
};

}  // namespace hexfill
