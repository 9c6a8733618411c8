#pragma once
// Makes the hint layer pulse: its group alpha swings between 0.2 and 0.65 without end. A slow
// glow needs only a few pictures a second, and none while there is no hint piece to glow.
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/tween.h"

namespace engine {
class CanvasGroup;
}

namespace hexfill {

class HintEffect : public engine::Component {
  public:
    static constexpr float LOW = 0.2f;
    static constexpr float HIGH = 0.65f;
    static constexpr float HALF_PERIOD = 0.6f;
    static constexpr float FRAME_RATE = 12;

    engine::Handle<engine::CanvasGroup> canvasG;

  protected:
    void Start() override;
    // The pulse asks for frames only while there are hint pieces to pulse.
    void LateUpdate() override;

  private:
    bool HasHintPieces() const;

    engine::Tween pulse_;
};

}  // namespace hexfill
