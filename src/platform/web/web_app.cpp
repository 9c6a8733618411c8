#include "platform/web/web_app.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

#include "platform/engine/objects/log.h"
#include "platform/engine/objects/main_loop_wake.h"
#include "platform/web/web_audio_backend.h"
#include "platform/web/web_device.h"
#include "platform/web/web_input.h"
#include "platform/web/web_render_backend.h"
#include "platform/web/web_store_sync.h"

namespace engine {
namespace {

// A long stall (a tab in the background, a debugger) must not throw the game forward in one step.
constexpr double MAX_DELTA = 1.0 / 10;

struct WebApp {
    WebStoreSync store{WebDevice::DATA_DIRECTORY};
    std::function<void(EngineHost&)> setup;
    std::unique_ptr<WebRenderBackend> render;
    WebAudioBackend audio;
    WebDevice device;
    std::unique_ptr<EngineHost> host;
    std::unique_ptr<WebInput> input;
    double last = 0;
    bool running = false;  // the animation-frame loop is asking for frames
    bool hidden = false;   // the page is in the background: the game is paused, the loop asleep
    bool firstFrameReported = false;
    long timer = 0;
};

WebApp* app = nullptr;

// The canvas is drawn at the device's pixel ratio: its pixel size follows its CSS size.
void FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, int(std::lround(cssW * ratio))),
              h = std::max(1, int(std::lround(cssH * ratio)));
    int nowW = 0, nowH = 0;
    emscripten_get_canvas_element_size("#canvas", &nowW, &nowH);
    if (w != nowW || h != nowH) emscripten_set_canvas_element_size("#canvas", w, h);
}

void Frame();

void Wake() {
    if (!app || app->running || app->hidden) return;
    if (app->timer) {
        emscripten_clear_timeout(app->timer);
        app->timer = 0;
    }
    app->running = true;
    app->last = std::max(app->last, emscripten_get_now() - 1000.0 / 60);
    emscripten_resume_main_loop();
}

void WakeFromTimer(void*) {
    if (app) app->timer = 0;
    Wake();
}

void Frame() {
    WebApp& a = *app;
    FitCanvas();
    const double now = emscripten_get_now();
    const double elapsed = (now - a.last) / 1000.0;
    a.last = now;
    a.host->Frame(float(std::min(elapsed, MAX_DELTA)));
    a.store.SyncIfChanged();
    if (!a.firstFrameReported) {
        a.firstFrameReported = true;
        // The page and its tests wait for this: the game's first frame is on the canvas.
        EM_ASM({
            Module['hexfillFirstFrame'] = performance.now();
            console.log('hexfill: first frame');
            if (Module['onFirstFrame']) Module['onFirstFrame']();
            (Module['hexfillAfterFirstFrame'] || []).forEach(function(then) { then(); });
        });
    }
    if (a.host->QuitRequested()) {
        a.host->Quit();
        a.store.SyncNow();
        emscripten_cancel_main_loop();
        return;
    }
    const float idle = a.host->IdleWait();
    if (idle > 0) {
        emscripten_pause_main_loop();
        a.running = false;
        if (std::isfinite(idle))
            a.timer = emscripten_set_timeout(WakeFromTimer, double(idle) * 1000.0, nullptr);
    }
}

void WakeOnMainThread() {
    Wake();
}

void WakeFromAnyThread() noexcept {
    if (emscripten_is_main_runtime_thread())
        Wake();
    else
        emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, WakeOnMainThread);
}

// Hidden is the phone's background, as the application's pause is on the desktop: the game saves,
// the saves go to IndexedDB while the page still runs, the sound stops and no frame runs until the
// page is shown again.
void SetHidden(bool hidden) {
    if (!app || !app->host || hidden == app->hidden) return;
    WebApp& a = *app;
    a.hidden = hidden;
    a.host->SetApplicationPaused(hidden);
    a.audio.SetBackground(hidden);
    if (hidden) {
        a.store.SyncNow();
        if (a.timer) {
            emscripten_clear_timeout(a.timer);
            a.timer = 0;
        }
        if (a.running) {
            emscripten_pause_main_loop();
            a.running = false;
        }
    } else {
        Wake();
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    SetHidden(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    Wake();
    return EM_FALSE;
}

void Start() {
    WebApp& a = *app;
    a.render = std::make_unique<WebRenderBackend>();
    if (!a.render->ok()) {
        EM_ASM({
            if (Module['onFailure']) Module['onFailure']('This browser cannot draw the game (no WebGL 2).');
        });
        return;
    }
    FitCanvas();
    a.host = std::make_unique<EngineHost>(a.render.get(), &a.audio, &a.device);
    a.input = std::make_unique<WebInput>(
        [](const std::variant<PointerEvent, KeyEvent>& event) {
            if (const KeyEvent* key = std::get_if<KeyEvent>(&event))
                app->host->PostKey(*key);
            else
                app->host->PostPointer(std::get<PointerEvent>(event));
            Wake();
        },
        [] { app->audio.Resume(); });
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // Leaving the page (closing, reloading, navigating away) brings pagehide, before or after the
    // page turns hidden or alone, as browsers differ: whichever comes first pauses the game.
    EM_ASM({
        window.addEventListener(
            'pagehide', function() { Module['_hexfill_web_page_hidden'](); });
    });
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    SetMainLoopWaker(WakeFromAnyThread);
    try {
        a.setup(*a.host);
    } catch (const std::exception& e) {
        Log::Error(std::string("hexfill stopped: ") + e.what());
        EM_ASM({
            if (Module['onFailure']) Module['onFailure']('The game could not start.');
        });
        return;
    }
    a.last = emscripten_get_now();
    a.running = true;
    // 0: at the browser's animation frames (the display's rate, none while the tab is hidden).
    emscripten_set_main_loop(Frame, 0, 0);
}

}  // namespace

void RunWebApp(std::function<void(EngineHost&)> setup) {
    app = new WebApp();  // lives as long as the page
    app->setup = std::move(setup);
    app->store.Load(Start);
}

}  // namespace engine

// The page's back button and tests wake the loop through the exported entries; this one reports
// how the store's writes to IndexedDB went.
extern "C" EMSCRIPTEN_KEEPALIVE int hexfill_web_store_syncs() {
    return engine::WebStoreSync::CompletedSyncs();
}

extern "C" EMSCRIPTEN_KEEPALIVE void hexfill_web_page_hidden() {
    engine::SetHidden(true);
}
