#pragma once
// A world button of the framework's selection screens: its world is its place among its siblings
// (the first is world 1), it shows how far that world's levels are unlocked, and it opens the
// level-selection screen for its world.
#include <cstdint>

#include "framework/my_button.h"
#include "platform/engine/objects/handle.h"

namespace engine {
class Text;
}  // namespace engine

namespace hexfill {

class ButtonWorld : public MyButton {
  public:
    engine::Handle<engine::Text> progressText;  // "12/60"

    void OnButtonClick() override;
    int32_t world() const { return world_; }

  protected:
    void Start() override;

  private:
    int32_t world_ = 0;
};

}  // namespace hexfill
