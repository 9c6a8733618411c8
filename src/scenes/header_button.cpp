/*
 * Builds the header's pill button as a rounded image with a translated label on it, then adds the
 * Button component to that image's object and returns the component to the caller.
 */
#include "scenes/header_button.h"

#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "platform/i18n/localization.h"
#include "scenes/scene_kit.h"

namespace hexfill::scenes {
namespace {

constexpr engine::Vec2 SIZE{210, 96};
constexpr float SIDE_MARGIN = 44;  // from the edge of the reference screen a reader starts from

}  // namespace

engine::Button* MakeHeaderButton(engine::Object* canvas, const std::string& name, const std::string& term) {
    // The centre lies 540 - 44 - 105 = 391 units from the middle, its sign opposite to that of
    // ReadingSide().
    const float x = -ReadingSide() * (540 - SIDE_MARGIN - SIZE.x / 2);
    auto* face = MakeImage(canvas, name, SIZE, engine::Sprite::Rounded(SIZE.y / 2), palette::PANEL_EDGE,
                           {x, HEADER_Y, 0}, true);
    MakeText(face->object(), "label", engine::Localization::Instance().Translate(term), 36, {SIZE.x - 24, 60},
             {}, palette::TEXT, true);
    return face->object()->AddComponent<engine::Button>();
}

}  // namespace hexfill::scenes
