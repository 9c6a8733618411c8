#pragma once
// Something drawn on a canvas: an image or a text label. It draws over its object's rectangle and,
// when it is a raycast target, receives the pointer there.
#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/values/math.h"

namespace engine {

// Maps an object's local point to screen pixels (origin top left, y down). Objects do not rotate,
// so this is a scale and an offset.
struct ScreenMap {
    Vec2 origin;  // screen position of the local origin
    Vec2 scale;   // screen pixels per local unit (positive; y is flipped by Apply)
    Vec2 Apply(Vec2 local) const { return {origin.x + local.x * scale.x, origin.y - local.y * scale.y}; }
    Rect ApplyRect(Rect r) const {
        const Vec2 tl = Apply({r.x, r.y + r.height});
        return {tl.x, tl.y, r.width * scale.x, r.height * scale.y};
    }
};

class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // Appends what this graphic shows; groupAlpha is the product of the enclosing groups' alphas.
    virtual void Build(const ScreenMap& map, float groupAlpha, DrawList& out) const = 0;
    // Whether a point in the object's local space hits the graphic (its rectangle by default).
    virtual bool HitsLocalPoint(Vec2 local) const;
    // The point of the graphic's shape nearest to a local point (the point itself when it hits).
    virtual Vec2 NearestLocalPoint(Vec2 local) const;
};

}  // namespace engine
