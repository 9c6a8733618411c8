/*
 * Finds the main camera and converts between screen pixels and world units. Both directions use
 * the same pixelsPerUnit and the current screen size, so they undo each other in x and y.
 */
#include "platform/engine/camera.h"

#include "platform/engine/application.h"
#include "platform/engine/canvas.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* c : SceneManager::FindObjectsOfType<Camera>())
        if (c->isMain && c->isActiveAndEnabled()) return c;
    return nullptr;
}

// A scale set on the camera wins; otherwise it is worked out from the screen size on each call, so
// it follows a resize.
float Camera::referenceScale() const {
    if (referenceScale_) return *referenceScale_;
    const Vec2i screen = Application::device().ScreenSize();
    return CanvasScaler::ScaleFactor(screen, {1080, 1920}, 0);
}

float Camera::pixelsPerUnit() const { return REFERENCE_PIXELS_PER_UNIT * referenceScale(); }

// Half the screen's height in world units.
float Camera::orthographicSize() const {
    return float(Application::device().ScreenSize().y) / pixelsPerUnit() / 2;
}

// The screen's centre maps to the camera's position: at 1080 x 1920, the point (540, 960) gives
// c.x and c.y. The result's z is 0 whatever the camera's own z.
Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Vec2i size = Application::device().ScreenSize();
    const float ppu = pixelsPerUnit();
    const Vec3 c = object()->position();
    return {c.x + (screen.x - float(size.x) / 2) / ppu, c.y + (screen.y - float(size.y) / 2) / ppu, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2i size = Application::device().ScreenSize();
    const float ppu = pixelsPerUnit();
    const Vec3 c = object()->position();
    return {(world.x - c.x) * ppu + float(size.x) / 2, (world.y - c.y) * ppu + float(size.y) / 2};
}

std::optional<Color> Camera::ClearColor() const {
    if (clearMode == ClearMode::SolidColor) return backgroundColor;
    return std::nullopt;
}

void Camera::OnEnable() {}
void Camera::OnDisable() {}

}  // namespace engine
