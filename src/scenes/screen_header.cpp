#include "scenes/screen_header.h"

#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "scenes/header_button.h"
#include "scenes/scene_kit.h"

namespace hexfill::scenes {
namespace {

constexpr float HALF_WIDTH = 540, HALF_HEIGHT = 960;  // of the reference screen
constexpr float TITLE_FONT = 76;
// The title keeps to the middle of the narrowest phone (864 reference pixels wide), clear of the
// back button at its side.
constexpr engine::Vec2 TITLE_SIZE{340, 110};

}  // namespace

void HoldToTopStart(engine::Object* o) {
    const engine::Vec3 at = o->localPosition();
    engine::RectLayout& layout = o->layout();
    layout.anchored = true;
    const bool right = ReadsRightToLeft();
    layout.anchorMin = layout.anchorMax = {right ? 1.f : 0.f, 1};
    layout.anchoredPosition = {at.x + (right ? -HALF_WIDTH : HALF_WIDTH), at.y - HALF_HEIGHT};
}

ScreenHeader MakeScreenHeader(engine::Object* canvas, const std::string& title, const std::string& backName) {
    engine::Text* text =
        MakeText(canvas, "title", title, TITLE_FONT, TITLE_SIZE, {0, HEADER_Y, 0}, palette::TEXT, true);
    engine::Button* back = MakeHeaderButton(canvas, backName, "UI/Back");
    HoldToTopStart(back->object());
    return {text, back};
}

}  // namespace hexfill::scenes
