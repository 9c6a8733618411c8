#pragma once
// The framework's object pool: markers are taken and given back instead of made and destroyed on
// every drag event.
#include <vector>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/object.h"

namespace hexfill {

class Pooler : public engine::Component {
  public:
    engine::Template<engine::Component> objectTemplate;
    std::vector<engine::Handle<engine::Object>> pooledObjects;  // a stack of inactive markers

    engine::Object* GetPooledObject();
    void Push(engine::Object* obj);

  protected:
    void Awake() override { pooledObjects.clear(); }
};

}  // namespace hexfill
