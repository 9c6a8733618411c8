#include "platform/engine/drawing/camera.h"

#include <vector>

#include "platform/engine/drawing/canvas.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"

namespace engine {
namespace {

// Every camera alive, so that the main one is found without a walk over every loaded object: a
// dragged piece asks for it on each pointer move. Never destroyed, so a camera that outlives the
// statics at exit can still take itself out.
std::vector<Camera*>& LiveCameras() {
    static auto* cameras = new std::vector<Camera*>;
    return *cameras;
}

}  // namespace

Camera::Camera() {
    LiveCameras().push_back(this);
}

Camera::~Camera() {
    std::erase(LiveCameras(), this);
}

Camera* Camera::main() {
    // An active and enabled camera is always among the loaded objects, so when it is the only main
    // one alive it is the one the walk would find first. With several, the order of the trees decides
    // (and without a running engine the walk reports that, as it always has).
    Camera* only = nullptr;
    int candidates = 0;
    for (Camera* c : LiveCameras())
        if (c->isMain && c->isActiveAndEnabled()) {
            only = c;
            ++candidates;
        }
    if (candidates <= 1 && Engine::CurrentOrNull()) return only;
    for (Camera* c : SceneManager::FindObjectsOfType<Camera>())
        if (c->isMain && c->isActiveAndEnabled()) return c;
    return nullptr;
}

float Camera::referenceScale() const {
    if (referenceScale_) return *referenceScale_;
    const Vec2i screen = Application::device().ScreenSize();
    return CanvasScaler::ScaleFactor(screen, {1080, 1920}, 0);
}

float Camera::pixelsPerUnit() const {
    return REFERENCE_PIXELS_PER_UNIT * referenceScale();
}

float Camera::orthographicSize() const {
    return float(Application::device().ScreenSize().y) / pixelsPerUnit() / 2;
}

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
