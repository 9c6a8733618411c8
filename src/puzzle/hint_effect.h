#pragma once
// Makes the hint layer pulse: its group alpha swings between 0.2 and 0.65 without end.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace engine {
class CanvasGroup;
}

namespace hexfill {

class HintEffect : public engine::Component {
  public:
    static constexpr float LOW = 0.2f;
    static constexpr float HIGH = 0.65f;
    static constexpr float HALF_PERIOD = 0.6f;

    engine::Handle<engine::CanvasGroup> canvasG;

    // The pulse is only seen while there are hint pieces to pulse.
    bool IsAnimating() const override;

  protected:
    void Start() override;
};

}  // namespace hexfill
