#pragma once
// Shows the stored hint count on the label of its object, refreshed whenever the count changes.
#include "platform/engine/objects/component.h"

namespace hexfill {

class HintText : public engine::Component {
  public:
    void OnValueChanged();

  protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace hexfill
