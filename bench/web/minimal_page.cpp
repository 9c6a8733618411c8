// The floor the browser build is measured against: an emscripten program built with the game's
// compiler and flags that does nothing but clear a WebGL 2 canvas at the device's pixel ratio, every
// animation frame, and say when its first frame is drawn exactly as the game does. What the game's
// page takes beyond this one is the game's own: its data, its wasm, its start-up and its drawing.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool reported = false;
int frame = 0;

void FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, int(std::lround(cssW * ratio))),
              h = std::max(1, int(std::lround(cssH * ratio)));
    int nowW = 0, nowH = 0;
    emscripten_get_canvas_element_size("#canvas", &nowW, &nowH);
    if (w != nowW || h != nowH) emscripten_set_canvas_element_size("#canvas", w, h);
    glViewport(0, 0, w, h);
}

void Frame() {
    FitCanvas();
    // A colour that changes, so no frame can be skipped as a repeat of the last.
    const float shade = float(frame++ % 60) / 60.f;
    glClearColor(0.11f, 0.17f, 0.27f + 0.1f * shade, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!reported) {
        reported = true;
        EM_ASM({
            Module['hexfillFirstFrame'] = performance.now();
            console.log('hexfill: first frame');
        });
    }
}

}  // namespace

int main() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    // The game's canvas settings, so both pages hold the same drawing buffers.
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        std::puts("minimal page: no WebGL 2");
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
