/*
 * Gives each child of the content the scale its position calls for, at once or through a tween.
 */
#include "framework/scale_item.h"

#include "platform/engine/objects/object.h"
#include "platform/engine/objects/tween.h"

namespace hexfill {

void ScaleItem::Apply(engine::Object* content, int current, bool immediate) const {
    if (!content) return;
    for (size_t i = 0; i < content->childCount(); ++i) {
        engine::Object* item = content->child(i);
        const float s = ScaleFor(int(i), current);
        // A new scale replaces one still on its way.
        engine::Tweens::KillAll(item->token());
        // The immediate branch relies on the kill too: an earlier tween could otherwise overwrite
        // the scale.
        if (immediate)
            item->SetLocalScale(s);
        else
            engine::Tweens::Scale(item, {s, s, s}, time);
    }
}

}  // namespace hexfill
