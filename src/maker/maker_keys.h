#pragma once
// The level maker's keyboard: each key presses its button, exactly as a tap would. Keys are left
// alone while the number field takes typing.
#include <vector>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/number_field.h"

namespace hexfill {

class MakerKeys : public engine::Component {
  public:
    struct Binding {
        int key;
        engine::Handle<engine::Button> button;
    };
    std::vector<Binding> bindings;
    engine::Handle<engine::NumberField> numberField;

  protected:
    void Update() override;
};

}  // namespace hexfill
