/*
 * Packs a label's text, style and screen box into one draw-list entry, sized by a scale shared by
 * all labels.
 */
#include "platform/engine/drawing/text.h"

#include "platform/engine/objects/object.h"
#include "platform/engine/objects/statics.h"

namespace engine {
namespace {

float& SizeScaleSlot() {
    static Resettable<float> scale{1.f};
    return scale.value;
}

}  // namespace

float Text::SizeScale() {
    return SizeScaleSlot();
}

void Text::SetSizeScale(float scale) {
    // Zero, negative and NaN scales fall back to 1.
    SizeScaleSlot() = scale > 0 ? scale : 1.f;
}

void Text::Build(const ScreenMap& map, float groupAlpha, DrawList& out) const {
    if (text.empty()) return;
    Color c = color;
    c.a *= groupAlpha;
    if (c.a <= 0.001f) return;
    TextDraw d;
    d.text = text;
    d.font = font;
    // Only the vertical scale counts: 40 * 0.5 * 1.2 gives 24 pixels.
    d.pixelSize = fontSize * map.scale.y * SizeScale();
    d.color = c;
    d.box = map.ApplyRect(object()->localRect());
    d.align = alignment;
    d.wrap = wrap;
    out.AddText(std::move(d));
}

}  // namespace engine
