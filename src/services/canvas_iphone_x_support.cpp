#include "services/canvas_iphone_x_support.h"

#include "platform/engine/application.h"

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
    if (engine::CanvasScaler* scaler = canvasScaler.get())
        scaler->matchWidthOrHeight = AspectRatio() < TALL_RATIO ? 0.f : 1.f;
    // The canvas takes its new scale when it is next laid out; the panel is measured after that.
    co_await engine::Wait::NextFrame();
    UpdateSafeArea();
}

void CanvasIphoneXSupport::UpdateSafeArea() {
    engine::Object* panel = panelSafeArea.get();
    if (!panel) return;
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetOffsets({0, 0}, {0, 0});
    if (engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer || AspectRatio() >= TALL_RATIO)
        return;
    const float screenHeight = float(engine::Screen::height());
    const engine::Rect safe = engine::Screen::safeArea();
    // Only the top and bottom insets: the sides of a portrait phone are never covered. Pixels are
    // turned into the panel's own units through its share of the screen's height.
    const float h = panel->rectSize().y;
    panel->SetOffsets({0, h * safe.yMin() / screenHeight}, {0, h * safe.yMax() / screenHeight - h});
}

}  // namespace hexfill
