#pragma once
// Sends a run that began in some other scene to the play scene (build index 0), once.
//
// Placed in every scene of the game's flow, the play scene included. Starting in the play scene it
// records that the run is where it belongs, so that later visits to the other scenes are left alone;
// starting first in another scene it loads the play scene, without a fade, and records the same.
#include "platform/engine/objects/component.h"

namespace hexfill {

class LoadScene0 : public engine::Component {
  public:
    // Whether the run has been seen to begin (or been sent) where it belongs.
    static bool didLoad();

  protected:
    void Start() override;
};

}  // namespace hexfill
