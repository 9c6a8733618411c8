/*
 * Lays the ground that scenes are built on and supplies the small factories that fill it.
 * MakeStage yields the camera and canvas, and FitToScreen then takes that stage to add the loader
 * of the application-wide objects and the safe area. Nodes, images and labels are made on one
 * path: MakeImage and MakeText both start from MakeNode, so a position is relative to the parent
 * throughout. The reading direction comes from the current localization each time it is asked for;
 * a layout either multiplies its x values by ReadingSide while building or is flipped afterwards
 * by MirrorForReading.
 */
#include "scenes/scene_kit.h"

#include <utility>
#include <vector>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/i18n/localization.h"
#include "scenes/application_template.h"
#include "services/attach_to_main_camera_on_enable.h"
#include "services/auto_load_singleton_objects.h"
#include "services/canvas_iphone_x_support.h"

namespace hexfill::scenes {

Stage MakeStage(const std::string& name, engine::Color background) {
    engine::Object* camObj = engine::Object::Create("Main Camera");
    auto* camera = camObj->AddComponent<engine::Camera>();
    camera->backgroundColor = background;
    engine::Object* canvasObj = engine::Object::Create(name);
    auto* scaler = canvasObj->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = 1;
    auto* canvas = canvasObj->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(camera);
    return {camera, canvas, canvasObj};
}

// Call it once per stage, since each call adds another loader, safe area and pair of components.
// It returns the safe area, not the canvas root, so content put under the root is not inside that
// area.
engine::Object* FitToScreen(const Stage& stage) {
    // The loader first: the application-wide objects exist before anything of the screen wakes, and
    // the screen's controller, which falls back on the same template, finds them made.
    const engine::Template<DonotDestroyOnLoad> application = ApplicationTemplate();
    // The lambda turns the typed template into one for a plain Component, which the loader's list
    // requires. It captures the template by value because the local one is gone once this function
    // returns.
    engine::Object::Create("AutoLoadSingleTonObjects")
        ->AddComponent<AutoLoadSingleTonObjects>(std::vector<engine::Template<engine::Component>>{
            {application.name(), [application](engine::Object* parent) -> engine::Component* {
                 return application.Instantiate(parent);
             }}});

    engine::Object* safeArea = engine::Object::Create("SafeArea", stage.root);
    // Anchors at opposite corners with zero offsets make the area fill the whole canvas to begin
    // with.
    safeArea->SetAnchors({0, 0}, {1, 1});
    safeArea->SetOffsets({0, 0}, {0, 0});
    safeArea->SetAsFirstSibling();
    auto* fit = stage.root->AddComponent<CanvasIphoneXSupport>();
    if (auto* scaler = stage.root->GetComponent<engine::CanvasScaler>())
        fit->canvasScaler = scaler->handleAs<engine::CanvasScaler>();
    fit->panelSafeArea = safeArea->handle();
    stage.root->AddComponent<AttachToMainCameraOnEnable>()->canvas = stage.canvas->handleAs<engine::Canvas>();
    return safeArea;
}

engine::Object* MakeNode(engine::Object* parent, const std::string& name, engine::Vec3 local) {
    engine::Object* o = engine::Object::Create(name, parent);
    o->SetLocalPosition(local);
    return o;
}

engine::Image* MakeImage(engine::Object* parent, const std::string& name, engine::Vec2 size,
                         engine::Sprite sprite, engine::Color color, engine::Vec3 local, bool raycastTarget) {
    engine::Object* o = MakeNode(parent, name, local);
    o->SetSize(size);
    auto* img = o->AddComponent<engine::Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    img->raycastTarget = raycastTarget;
    return img;
}

// The label keeps its own copy of the string, so text obtained from Term stays in the language it
// was looked up in.
engine::Text* MakeText(engine::Object* parent, const std::string& name, const std::string& text,
                       float fontSize, engine::Vec2 size, engine::Vec3 local, engine::Color color, bool bold,
                       engine::TextAlign align) {
    engine::Object* o = MakeNode(parent, name, local);
    o->SetSize(size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->font = bold ? "DejaVuSans-Bold" : "DejaVuSans";
    t->alignment = align;
    return t;
}

std::string Term(std::string_view term) {
    return engine::Localization::Instance().Translate(term);
}

bool ReadsRightToLeft() {
    return engine::Localization::Instance().IsRightToLeft();
}

// A factor for x positions: a label meant for x = -186 stands there when reading from the left,
// and at -1 * -186 = 186 when reading from the right.
float ReadingSide() {
    return ReadsRightToLeft() ? -1.f : 1.f;
}

namespace {

// Swaps left and right but keeps the height; centred alignments come back unchanged. Applying it
// twice restores the original.
engine::TextAlign OtherSide(engine::TextAlign align) {
    using engine::TextAlign;
    switch (align) {
        case TextAlign::UpperLeft:
            return TextAlign::UpperRight;
        case TextAlign::UpperRight:
            return TextAlign::UpperLeft;
        case TextAlign::MiddleLeft:
            return TextAlign::MiddleRight;
        case TextAlign::MiddleRight:
            return TextAlign::MiddleLeft;
        case TextAlign::LowerLeft:
            return TextAlign::LowerRight;
        case TextAlign::LowerRight:
            return TextAlign::LowerLeft;
        default:
            return align;
    }
}

// Flips the alignment of this object's label and of those at every depth below it, leaving their
// positions alone.
void MirrorLabels(engine::Object* o) {
    if (auto* text = o->GetComponent<engine::Text>()) text->alignment = OtherSide(text->alignment);
    for (size_t i = 0; i < o->childCount(); ++i) MirrorLabels(o->child(i));
}

}  // namespace

// Only direct children move, each to the opposite x, so a child at -200 goes to 200 while the
// parts inside it keep their offsets. Call it once, after the children are in place: a second call
// undoes the first, later children are missed, and positions already multiplied by ReadingSide
// would be turned back.
void MirrorForReading(engine::Object* parent) {
    if (!ReadsRightToLeft()) return;
    for (size_t i = 0; i < parent->childCount(); ++i) {
        engine::Object* child = parent->child(i);
        engine::Vec3 at = child->localPosition();
        at.x = -at.x;
        child->SetLocalPosition(at);
        MirrorLabels(child);
    }
}

}  // namespace hexfill::scenes
