#pragma once
// The scene controller a board belongs to: the play controller in play, the maker's controller in
// the maker. The board takes its saved placement and its marker pool from it and reports completion
// to it, without knowing which one it is.
#include <memory>

#include "rules/level_prefs.h"

namespace hexfill {

class Pooler;

class BoardOwner {
  public:
    virtual ~BoardOwner() = default;
    virtual std::shared_ptr<LevelPrefs> levelPrefs() = 0;
    virtual Pooler* pooler() = 0;
    virtual void OnComplete(int numTile) = 0;

    // The live owner, or null; set by the owner when it is created and cleared when it goes.
    static BoardOwner* Current();
    static void SetCurrent(BoardOwner* owner);
};

}  // namespace hexfill
