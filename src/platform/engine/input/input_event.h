#pragma once
// Input as a front end reports it to the engine. The engine queues events and routes them at the
// start of the next frame.
#include "platform/engine/values/math.h"

namespace engine {

// Key codes: lower-case ASCII for letters and digits (so 'c' is 99), named values above 255.
enum KeyCode : int {
    KEY_NONE = 0,
    KEY_SPACE = ' ',
    KEY_RETURN = 13,
    KEY_BACK = 256,  // Escape on a desktop, the back key on a phone
    KEY_F11 = 257,
    KEY_LEFT = 258,
    KEY_RIGHT = 259,
    KEY_UP = 260,
    KEY_DOWN = 261,
    KEY_BACKSPACE = 262,
};

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    Vec2 screenPosition;  // pixels, origin lower left (the engine's screen space)
};

struct KeyEvent {
    int key;
    bool down;
};

}  // namespace engine
