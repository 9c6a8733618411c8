#pragma once
// The base of the framework's buttons: it hears the clicks of the engine button on its object and
// clicks through the sound player. Subclasses extend the start step and OnButtonClick.
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/listener_list.h"
#include "platform/engine/widgets/button.h"

namespace hexfill {

class MyButton : public engine::Component {
  public:
    engine::Handle<engine::Button> button;  // the engine button on the same object, found at start

    virtual void OnButtonClick();

  protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace hexfill
