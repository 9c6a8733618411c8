#include "services/canvas_iphone_x_support.h"

#include "platform/engine/drawing/camera.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/scene.h"

namespace hexfill {

float CanvasIphoneXSupport::AspectRatio() {
    const int width = engine::Screen::width(), height = engine::Screen::height();
    if (height <= 0) return 1;
    return float(width) / float(height);
}

void CanvasIphoneXSupport::Start() {
    StartRoutine(Fit());
}

engine::Routine CanvasIphoneXSupport::Fit() {
    if (engine::CanvasScaler* scaler = canvasScaler.get()) {
        const float match = AspectRatio() < TALL_RATIO ? 0.f : 1.f;
        scaler->matchWidthOrHeight = match;
        // Canvases drawn through one camera share its scale of reference pixels to screen pixels:
        // a scene's other camera-bound canvases (its dialogs) take the same match, or whichever is
        // laid out last would set the scale for all of them.
        const engine::Canvas* own = scaler->object()->GetComponent<engine::Canvas>();
        const engine::Camera* camera =
            own && own->renderMode == engine::RenderMode::ScreenSpaceCamera ? own->worldCamera() : nullptr;
        if (camera)
            for (engine::Canvas* other : engine::SceneManager::FindObjectsOfType<engine::Canvas>(true))
                if (other != own && other->renderMode == engine::RenderMode::ScreenSpaceCamera &&
                    other->worldCamera() == camera)
                    if (auto* otherScaler = other->object()->GetComponent<engine::CanvasScaler>())
                        otherScaler->matchWidthOrHeight = match;
    }
    // The canvas takes its new scale when it is next laid out; the panel is measured after that.
    co_await engine::Wait::NextFrame();
    UpdateSafeArea();
}

void CanvasIphoneXSupport::UpdateSafeArea() {
    engine::Object* panel = panelSafeArea.get();
    if (!panel) return;
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetOffsets({0, 0}, {0, 0});
    if (engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer ||
        AspectRatio() >= TALL_RATIO)
        return;
    const float screenHeight = float(engine::Screen::height());
    const engine::Rect safe = engine::Screen::safeArea();
    // Only the top and bottom insets: the sides of a portrait phone are never covered. Pixels are
    // turned into the panel's own units through its share of the screen's height.
    const float h = panel->rectSize().y;
    panel->SetOffsets({0, h * safe.yMin() / screenHeight}, {0, h * safe.yMax() / screenHeight - h});
}

}  // namespace hexfill
