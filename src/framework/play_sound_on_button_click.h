#pragma once
// Clicks through the sound player as soon as a pointer goes down on its object.
#include "platform/engine/objects/component.h"
#include "platform/engine/widgets/pointer_events.h"

namespace hexfill {

class PlaySoundOnButtonClick : public engine::Component, public engine::IPointerDownHandler {
  public:
    void OnPointerDown(engine::PointerEventData& e) override;
};

}  // namespace hexfill
