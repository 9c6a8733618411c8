#pragma once
// A group over a subtree: its alpha multiplies every graphic below it, interactable switches the
// controls below it, and blocksRaycasts false lets the pointer pass through the whole subtree.
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/tween.h"

namespace engine {

class Object;

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether controls under this object may be used, after every enclosing group.
    static bool AllowsInteraction(const Object* o);

    Tween Fade(float toAlpha, float duration);
};

}  // namespace engine
