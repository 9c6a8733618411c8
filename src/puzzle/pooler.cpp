#include "puzzle/pooler.h"

namespace hexfill {

engine::Object* Pooler::GetPooledObject() {
    // A marker destroyed with its layer is simply gone from the stack.
    while (!pooledObjects.empty()) {
        engine::Object* o = pooledObjects.back().get();
        pooledObjects.pop_back();
        if (o) {
            o->SetActive(true);
            return o;
        }
    }
    engine::Component* made = objectTemplate.Instantiate(object());
    return made ? made->object() : nullptr;
}

void Pooler::Push(engine::Object* obj) {
    if (!obj) return;
    obj->SetActive(false);
    pooledObjects.push_back(obj->handle());
}

}  // namespace hexfill
