#include "scenes/services_objects.h"

#include <string>

#include "framework/main_thread_dispatcher.h"
#include "framework/sound.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "scenes/scene_kit.h"
#include "services/alert_panel.h"
#include "services/application_controller.h"
#include "services/services_init.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;

constexpr Vec2 BOX_SIZE{860, 600};
constexpr float BOX_RADIUS = 48;
constexpr Vec2 BUTTON_SIZE{340, 120};
constexpr float BUTTON_Y = -180;
constexpr float BUTTON_GAP = 40;
constexpr Color MASK = Color{0.02f, 0.03f, 0.07f, 0.72f};

// A pill-shaped button with its label; the click plays the button sound and then `op` of the panel.
engine::Button* PanelButton(Object* box, const std::string& name, Color face, Color label, Vec3 at,
                            AlertPanel* panel, void (AlertPanel::*op)(),
                            engine::Handle<engine::Text>& title) {
    auto* image = MakeImage(box, name, BUTTON_SIZE, Sprite::Rounded(BUTTON_SIZE.y / 2), face, at, true);
    title = MakeText(image->object(), "label", "", 44, {BUTTON_SIZE.x - 40, 70}, {}, label, true)
                ->handleAs<engine::Text>();
    auto* button = image->object()->AddComponent<engine::Button>();
    button->onClick.AddListener([] {
        if (Sound* sound = Sound::Live()) sound->PlayButton();
    });
    button->onClick.AddListener(engine::Callback<>(panel, op));
    return button;
}

void BuildAlertPanel(Object* parent) {
    Object* root = Object::Create("AlertPanel", parent);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = 1;
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortOrder = ALERT_PANEL_SORT_ORDER;
    // The panel hides its object as it wakes; a copy destroys it.
    auto* panel = root->AddComponent<AlertPanel>();
    panel->canvas = canvas->handleAs<engine::Canvas>();

    // The mask stretches over the whole screen, whatever its shape, and takes every tap beside the
    // box so nothing underneath can be touched while the panel is up.
    auto* mask = MakeImage(root, "mask", {}, Sprite(), MASK, {}, true);
    mask->object()->SetAnchors({0, 0}, {1, 1});
    mask->object()->SetOffsets({0, 0}, {0, 0});
    auto* maskButton = mask->object()->AddComponent<engine::Button>();
    maskButton->pressedTint = Color::White();
    maskButton->pressedScale = 1;
    maskButton->onClick.AddListener(engine::Callback<>(panel, &AlertPanel::onMaskClick));

    // The box: a soft shadow, a hairline edge and the panel face; it takes taps so that a tap on it
    // is not a tap on the mask.
    MakeImage(root, "shadow", BOX_SIZE + Vec2{24, 24}, Sprite::Rounded(BOX_RADIUS + 12),
              Color{0, 0, 0, 0.35f}, {0, -14, 0});
    MakeImage(root, "edge", BOX_SIZE + Vec2{6, 6}, Sprite::Rounded(BOX_RADIUS + 3), palette::PANEL_EDGE);
    Object* box =
        MakeImage(root, "box", BOX_SIZE, Sprite::Rounded(BOX_RADIUS), palette::PANEL, {}, true)->object();
    MakeImage(box, "accent", {120, 8}, Sprite::Rounded(4), palette::ACCENT, {0, 236, 0});

    panel->_title = MakeText(box, "title", "", 60, {BOX_SIZE.x - 80, 84}, {0, 170, 0}, palette::TEXT, true)
                        ->handleAs<engine::Text>();
    panel->_message = MakeText(box, "message", "", 42, {BOX_SIZE.x - 120, 170}, {0, 20, 0}, palette::TEXT_DIM)
                          ->handleAs<engine::Text>();

    const float side = (BUTTON_SIZE.x + BUTTON_GAP) / 2;
    panel->_buttonDone =
        PanelButton(box, "buttonDone", palette::ACCENT, palette::BACKGROUND, {0, BUTTON_Y, 0}, panel,
                    &AlertPanel::onButtonDoneClick, panel->_buttonDoneTitle)
            ->handleAs<engine::Button>();
    panel->_buttonOk =
        PanelButton(box, "buttonOk", palette::ACCENT, palette::BACKGROUND, {-side, BUTTON_Y, 0}, panel,
                    &AlertPanel::onButtonOkClick, panel->_buttonOkTitle)
            ->handleAs<engine::Button>();
    panel->_buttonCancel = PanelButton(box, "buttonCancel", palette::CELL, palette::TEXT, {side, BUTTON_Y, 0},
                                       panel, &AlertPanel::onButtonCancelClick, panel->_buttonCancelTitle)
                               ->handleAs<engine::Button>();
}

}  // namespace

void BuildApplicationServices(Object* parent, OutsideServicesUse outside) {
    // The services report that they are ready from their own thread, through the dispatcher.
    Object::Create("MainThreadDispatcher", parent)->AddComponent<MainThreadDispatcher>();
    Object* services = Object::Create("ApplicationServices", parent);
    services->AddComponent<ApplicationController>();
    if (outside == OutsideServicesUse::Started) services->AddComponent<ServicesInit>();
    BuildAlertPanel(parent);
}

}  // namespace hexfill::scenes
