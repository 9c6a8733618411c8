#pragma once
// The level maker's status line: whether the board as drawn and the pieces as they lie in the tray
// would make a sound level (the level check of the shipped levels), naming the first problem; what is
// not saved yet; and, on the top board, a mark on every switched-on cell that no piece holds, such as
// the cells a random division left out.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/text.h"

namespace hexfill {

class MakeLevelController;

class MakerStatus : public engine::Component {
  public:
    engine::Handle<MakeLevelController> controller;
    engine::Handle<engine::Text> label;
    engine::Color cellColor = engine::Color::White();
    engine::Color flagColor = engine::Color::Rgb(0xff8c42);

    // The last line shown, and how many cells it marked.
    const std::string& text() const { return text_; }
    int flaggedCells() const { return flagged_; }

  protected:
    void LateUpdate() override;

  private:
    std::string seen_;
    std::string text_;
    int flagged_ = 0;
};

}  // namespace hexfill
