/*
 * Forwards each capture request to the current engine and its render backend, looked up afresh per
 * call. To capture a picture, draw a frame, read it, then write the pixels out.
 */
#include "platform/engine/drawing/screen_capture.h"

#include "platform/engine/objects/engine.h"

namespace engine {

bool ScreenCapture::DrawFrame() {
    Engine* e = Engine::CurrentOrNull();
    if (!e || !e->render()) return false;
    e->DrawFrame(std::nullopt, false);
    return true;
}

bool ScreenCapture::ReadFrame(RgbaImage& out) {
    Engine* e = Engine::CurrentOrNull();
    return e && e->render() && e->render()->ReadPixels(out);
}

bool ScreenCapture::WritePng(const RgbaImage& image, const std::string& path, std::string* why) {
    Engine* e = Engine::CurrentOrNull();
    if (!e || !e->render()) {
        // The caller may pass null when it doesn't want the reason.
        if (why) *why = "nothing draws in this run";
        return false;
    }
    return e->render()->WritePng(image, path, why);
}

}  // namespace engine
