/*
 * Decides whether an object's controls may be used by walking up its parents, and fades a group's
 * alpha with a tween.
 */
#include "platform/engine/drawing/canvas_group.h"

#include "platform/engine/objects/object.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const Object* o) {
    for (; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            if (!g->interactable) return false;
            // Groups further up no longer count, even one that is not interactable.
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

Tween CanvasGroup::Fade(float toAlpha, float duration) {
    // The handle lets a late tween step find the group gone and do nothing.
    Handle<CanvasGroup> self = handleAs<CanvasGroup>();
    return Tweens::Value(token(), alpha, toAlpha, duration, [self](float a) {
        if (CanvasGroup* g = self.get()) g->alpha = a;
    });
}

}  // namespace engine
