#pragma once
// Keys of the play scene: H does what the hint button does, spending a hint from the stock.
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"

namespace hexfill {
class MainController;
}

namespace hexfill::scenes {

class BoardKeys : public engine::Component {
  public:
    engine::Handle<MainController> controller;

  protected:
    void Update() override;
};

}  // namespace hexfill::scenes
