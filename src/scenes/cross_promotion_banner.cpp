#include "scenes/cross_promotion_banner.h"

#include "framework/sound.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "scenes/scene_kit.h"
#include "services/cross_promotion_controller.h"

namespace hexfill::scenes {

void BuildCrossPromotionBanner(engine::Object* parent) {
    constexpr float SIZE = CROSS_PROMOTION_BANNER_SIZE;
    constexpr float EDGE = 8;
    engine::Object* banner = MakeNode(parent, "CrossPromotionBanner");
    // Built asleep: the controller starts its showing as it is enabled, and by then it must know its
    // container and its picture.
    banner->SetActive(false);
    banner->SetSize({SIZE, SIZE});
    auto* frame = banner->AddComponent<engine::Image>();
    frame->sprite = engine::Sprite::Rounded(36);
    frame->color = palette::PANEL_EDGE;
    frame->raycastTarget = true;
    auto* group = banner->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;

    // The picture, over a face that shows while a picture is small or transparent.
    MakeImage(banner, "face", {SIZE - 2 * EDGE, SIZE - 2 * EDGE}, engine::Sprite::Rounded(30),
              palette::PANEL);
    engine::Sprite none;
    none.kind = engine::Sprite::Kind::Texture;
    auto* picture =
        MakeImage(banner, "picture", {SIZE - 4 * EDGE, SIZE - 4 * EDGE}, none, engine::Color::White());

    auto* controller = banner->AddComponent<CrossPromotionController>();
    controller->canvasGroup = group->handleAs<engine::CanvasGroup>();
    controller->rawImage = picture->handleAs<engine::Image>();
    auto* button = banner->AddComponent<engine::Button>();
    button->onClick.AddListener([] {
        if (Sound* sound = Sound::Live()) sound->PlayButton();
    });
    button->onClick.AddListener(engine::Callback<>(controller, &CrossPromotionController::OnClick));
    banner->SetActive(true);
}

}  // namespace hexfill::scenes
