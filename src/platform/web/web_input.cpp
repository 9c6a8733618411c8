/*
 * Registers the browser's touch, mouse and keyboard callbacks and turns what they report into
 * PointerEvent and KeyEvent values for one sink. Each callback finds its WebInput through the user
 * pointer, drops the events that do not count and hands the rest to Pointer or Key, which call the
 * sink while the browser's event is still being handled. trackedTouch and mouseDown carry state
 * between callbacks, so that moves and releases are passed on only after a press. The exported
 * back-button function gets no user pointer and goes through current instead.
 */
#include "platform/web/web_input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

namespace engine {
namespace {

WebInput* current = nullptr;  // the one page's listener, for the back button's exported entry

const char* CANVAS = "#canvas";

// Reduces several fingers to one pointer. While finger 5 is tracked, a touchstart of finger 6 is
// skipped and its moves match nothing; when 5 lifts, trackedTouch returns to -1 and the next
// finger to land is followed, not one already resting.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto& input = *static_cast<WebInput*>(user);
    // A browser lets sound start from the end of a touch, not from its start.
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHEND) input.Gesture();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that this event did not change; a resting one must not be
        // taken for a finger that has just landed.
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (input.trackedTouch >= 0) continue;
            input.trackedTouch = t.identifier;
            input.Pointer(PointerPhase::Down, t.targetX, t.targetY);
        } else if (t.identifier == input.trackedTouch) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                input.Pointer(PointerPhase::Move, t.targetX, t.targetY);
            } else {
                // A touchcancel ends here too, so a touch the browser breaks off still sends its
                // Up.
                input.Pointer(PointerPhase::Up, t.targetX, t.targetY);
                input.trackedTouch = -1;
            }
        }
    }
    return EM_TRUE;  // no scrolling, no zoom, no mouse events made up from the touch
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& input = *static_cast<WebInput*>(user);
    if (e->button != 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        input.Gesture();
        input.mouseDown = true;
        input.Pointer(PointerPhase::Down, e->targetX, e->targetY);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        // Hovering sends nothing: a move counts only between a press on the canvas and its
        // release.
        if (input.mouseDown) input.Pointer(PointerPhase::Move, e->targetX, e->targetY);
    } else if (input.mouseDown) {
        input.Gesture();
        input.mouseDown = false;
        input.Pointer(PointerPhase::Up, e->targetX, e->targetY);
    }
    return EM_TRUE;
}

int KeyCodeOf(const EmscriptenKeyboardEvent& e) {
    if (std::strcmp(e.key, "Escape") == 0) return KEY_BACK;
    if (std::strcmp(e.key, "Enter") == 0) return KEY_RETURN;
    if (std::strcmp(e.key, "Backspace") == 0) return KEY_BACKSPACE;
    if (std::strcmp(e.key, "ArrowLeft") == 0) return KEY_LEFT;
    if (std::strcmp(e.key, "ArrowRight") == 0) return KEY_RIGHT;
    if (std::strcmp(e.key, "ArrowUp") == 0) return KEY_UP;
    if (std::strcmp(e.key, "ArrowDown") == 0) return KEY_DOWN;
    if (std::strlen(e.key) == 1) {
        char c = e.key[0];
        // Shift and Caps Lock give capitals; 'A' becomes 'a', so a letter has the same code
        // whether or not Shift is held.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ') return c;
    }
    return KEY_NONE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto& input = *static_cast<WebInput*>(user);
    const int key = KeyCodeOf(*e);
    // A held key gives one down event, since its repeats are dropped; keys without a code keep the
    // browser's own behaviour.
    if (key == KEY_NONE || e->repeat) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) input.Gesture();
    input.Key(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

}  // namespace

WebInput::WebInput(Sink sink, std::function<void()> onGesture)
    : sink_(std::move(sink)), onGesture_(std::move(onGesture)) {
    current = this;
    emscripten_set_touchstart_callback(CANVAS, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(CANVAS, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(CANVAS, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(CANVAS, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(CANVAS, this, EM_TRUE, OnMouse);
    // Moves and releases are followed on the whole page, so a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnKey);
}

WebInput::~WebInput() {
    // This takes away every handler set through emscripten's html5 API, not only the ones
    // registered above.
    emscripten_html5_remove_all_event_listeners();
    current = nullptr;
}

// Scales by canvas pixels per CSS pixel, then flips y. With a canvas of 1600 x 1200 shown at 800 x
// 600, the CSS point (100, 50) becomes (200, 1200 - 100) = (200, 1100). An element without a CSS
// size uses a scale of 1 instead of dividing by zero.
Vec2 WebInput::ToScreen(double cssX, double cssY) {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(CANVAS, &w, &h);
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(CANVAS, &cssW, &cssH);
    const double sx = cssW > 0 ? w / cssW : 1, sy = cssH > 0 ? h / cssH : 1;
    return Vec2{float(cssX * sx), float(h - cssY * sy)};
}

void WebInput::Pointer(PointerPhase phase, double cssX, double cssY) {
    sink_(PointerEvent{phase, ToScreen(cssX, cssY)});
}

void WebInput::Key(int key, bool down) {
    sink_(KeyEvent{key, down});
}

// A step back in the history has no release of its own, so press and release are sent together and
// the key never stays down.
void WebInput::Back() {
    Key(KEY_BACK, true);
    Key(KEY_BACK, false);
}

}  // namespace engine

// The page calls this when the browser's back button pops the guard entry it keeps in the history.
extern "C" EMSCRIPTEN_KEEPALIVE void hexfill_web_back() {
    if (engine::current) engine::current->Back();
}
