#pragma once
// A level button of the framework's level-selection screen. Its level follows from where it stands:
// its place on its page plus 20 for every page before it, counted from 1. It shows whether the level
// is passed, the one to play now, or still locked; a locked one shows no number and cannot be
// touched. A touch opens the level screen for it.
#include <cstdint>

#include "framework/my_button.h"
#include "platform/engine/objects/handle.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace hexfill {

class ButtonLevel : public MyButton {
  public:
    // Level buttons on one page.
    static constexpr int32_t PER_PAGE = 20;

    enum class Look { Pass, Current, Locked };

    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Object> pass;
    engine::Handle<engine::Object> current;
    engine::Handle<engine::Object> locked;

    void OnButtonClick() override;
    int32_t level() const { return level_; }
    Look look() const { return look_; }

  protected:
    void Start() override;

  private:
    int32_t level_ = 0;
    Look look_ = Look::Locked;
};

}  // namespace hexfill
