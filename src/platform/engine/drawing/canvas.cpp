/*
 * Fits each root canvas to the screen and converts points between its world space and screen
 * pixels. UpdateLayout computes the scale and sets the object's size, position and local scale;
 * the conversions then rely on that stored scale or on the bound camera, so layout has to run
 * first after a screen change.
 */
#include "platform/engine/drawing/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"

namespace engine {

float CanvasScaler::ScaleFactor(Vec2i screen, Vec2 reference, float match) {
    // Sizes that are not positive have no usable logarithm; 1 also keeps later divisions by the
    // scale valid.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    const float logW = std::log2(float(screen.x) / reference.x);
    const float logH = std::log2(float(screen.y) / reference.y);
    const float m = std::clamp(match, 0.f, 1.f);
    // Blending exponents lets opposite ratios cancel: a screen twice as wide and half as high as
    // the reference, matched at 0.5, gives 2^0 = 1, where a plain average would give 1.25.
    return std::pow(2.f, Lerp(logW, logH, m));
}

// The renderer keeps a list of canvases, so a frame finds them without searching every object.
void Canvas::Awake() {
    Engine::Current().renderer().AddCanvas(this);
    UpdateLayout();
}

Canvas::~Canvas() {
    // A canvas may be destroyed after the engine is gone, when there is no renderer to leave.
    if (Engine* e = Engine::CurrentOrNull()) e->renderer().RemoveCanvas(this);
}

void Canvas::SetWorldCamera(Camera* camera) {
    camera_ = camera ? camera->handleAs<Camera>() : Handle<Camera>();
    UpdateLayout();
}

void Canvas::UpdateLayout() {
    // A canvas inside another is drawn with it and laid out by its parent like any rectangle: it
    // keeps its place and takes the enclosing canvas's scale.
    if (const Object* p = object()->parent())
        if (const Canvas* enclosing = p->GetComponentInParent<Canvas>()) {
            // Takes the outer canvas's last computed scale, so the outer one must be laid out
            // first.
            scaleFactor_ = enclosing->scaleFactor();
            return;
        }
    const Vec2i screen = Application::device().ScreenSize();
    const auto* scaler = object()->GetComponent<CanvasScaler>();
    scaleFactor_ = scaler ? scaler->scaleFactor(screen) : 1.f;
    Object* o = object();
    o->layout().anchored = false;
    o->SetPivot({0.5f, 0.5f});
    o->SetSize({float(screen.x) / scaleFactor_, float(screen.y) / scaleFactor_});
    Camera* cam = camera_.get();
    if (renderMode == RenderMode::ScreenSpaceCamera && cam) {
        // The camera now shows 100 * scaleFactor_ pixels per unit, which the local scale of 1/100
        // offsets. At scale 0.5, 200 reference pixels are 2 units, or 100 screen pixels.
        cam->SetReferenceScale(scaleFactor_);
        const Vec3 c = cam->object()->position();
        o->SetPosition({c.x, c.y, 0});
        o->SetLocalScale(1 / Camera::REFERENCE_PIXELS_PER_UNIT);
    } else {
        o->SetPosition({0, 0, 0});
        o->SetLocalScale(1);
    }
}

Vec2 Canvas::WorldToScreen(Vec3 world) const {
    // Without a live camera this falls through to the overlay mapping, matching the layout's own
    // fallback.
    if (renderMode == RenderMode::ScreenSpaceCamera)
        if (Camera* cam = camera_.get()) return cam->WorldToScreenPoint(world);
    const Vec2i screen = Application::device().ScreenSize();
    return {world.x * scaleFactor_ + float(screen.x) / 2, world.y * scaleFactor_ + float(screen.y) / 2};
}

Vec3 Canvas::ScreenToWorld(Vec2 screen) const {
    if (renderMode == RenderMode::ScreenSpaceCamera)
        if (Camera* cam = camera_.get()) return cam->ScreenToWorldPoint(screen);
    const Vec2i size = Application::device().ScreenSize();
    // Undoes WorldToScreen on the plane z = 0; any original depth is lost.
    return {(screen.x - float(size.x) / 2) / scaleFactor_, (screen.y - float(size.y) / 2) / scaleFactor_, 0};
}

}  // namespace engine
