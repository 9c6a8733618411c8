#pragma once
#include "platform/engine/graphic.h"
#include "platform/engine/sprite.h"
#include "platform/engine/tween.h"

namespace engine {

class Image : public Graphic {
  public:
    Sprite sprite;

    void Build(const ScreenMap& map, float groupAlpha, DrawList& out) const override;
    // Hexagons hit as hexagons, ellipses as ellipses, everything else as its rectangle.
    bool HitsLocalPoint(Vec2 local) const override;

    // Fades the image's alpha; the tween dies with the image.
    Tween Fade(float toAlpha, float duration);
};

}  // namespace engine
