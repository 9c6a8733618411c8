#pragma once
// A text label: font, size in reference pixels, colour, alignment inside its rectangle, wrapping.
#include <string>

#include "platform/engine/drawing/graphic.h"
#include "platform/engine/objects/backend.h"

namespace engine {

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }
    std::string text;
    std::string font = "DejaVuSans";
    float fontSize = 40;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;

    void Build(const ScreenMap& map, float groupAlpha, DrawList& out) const override;

    // The player's text size: every label's font size is multiplied by it (1 at first and after a
    // reset). The front ends shrink a label that would then overflow its box back into it.
    static float SizeScale();
    static void SetSizeScale(float scale);
};

}  // namespace engine
