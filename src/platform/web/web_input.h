#pragma once
// Touch, mouse and keys from the page, as the engine's pointer and key events. A touch is a pointer
// like the desktop's mouse: the first finger down is followed until it lifts, other fingers are left
// out. The browser's back button (the History API's popstate) and Escape are the back key.
#include <functional>
#include <variant>

#include "platform/engine/input/input_event.h"

namespace engine {

class WebInput {
  public:
    using Sink = std::function<void(const std::variant<PointerEvent, KeyEvent>&)>;
    // Listens on the page's canvas until destroyed; every event goes to sink, and onGesture is called
    // at every touch, click or key (what a browser counts as a user gesture, which audio waits for).
    WebInput(Sink sink, std::function<void()> onGesture);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Called from the page when the back button was pressed.
    void Back();
    // Canvas position in CSS pixels (origin top left) to the engine's screen pixels (origin lower left).
    static Vec2 ToScreen(double cssX, double cssY);

    void Pointer(PointerPhase phase, double cssX, double cssY);
    void Key(int key, bool down);
    void Gesture() { onGesture_(); }

    long trackedTouch = -1;  // the identifier of the finger that is the pointer; -1: none
    bool mouseDown = false;

  private:
    Sink sink_;
    std::function<void()> onGesture_;
};

}  // namespace engine
