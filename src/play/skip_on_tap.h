#pragma once
// A tap anywhere on its object (or on what lies inside it and takes no tap itself) calls `onTap`.
// Disabled, it lets taps through to its parents, and presses near a button inside it reach that
// button again.
#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/widgets/pointer_events.h"

namespace hexfill {

class SkipOnTap : public engine::Component, public engine::IPointerClickHandler {
  public:
    engine::Callback<> onTap;

    void OnPointerClick(engine::PointerEventData&) override { onTap(); }
};

}  // namespace hexfill
