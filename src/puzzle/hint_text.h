#pragma once
// Shows the stored hint count on the label of its object, refreshed whenever the count changes.
#include "framework/callback_list.h"
#include "platform/engine/component.h"

namespace hexfill {

class HintText : public engine::Component {
  public:
    void OnValueChanged();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    CallbackList::Id listener_ = 0;
};

}  // namespace hexfill
