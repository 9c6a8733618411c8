#pragma once
// Turns SDL's events into what the engine and the desktop loop act on. The left mouse button and the
// first finger on the screen drive the one primary pointer; positions become drawable pixels with
// the origin at the lower left, the engine's screen space.
#include <SDL.h>

#include <vector>

#include "platform/engine/input/input_event.h"
#include "platform/engine/values/math.h"

namespace engine {

// The window's size in SDL's window coordinates and its drawable in pixels; they differ on a
// high-density screen.
struct SdlViewGeometry {
    Vec2i windowSize;
    Vec2i drawableSize;
};

struct SdlCommand {
    enum class Kind { Pointer, Key, Pause, Quit, ToggleFullscreen };
    Kind kind;
    PointerEvent pointer{PointerPhase::Move, {}};
    KeyEvent key{KEY_NONE, false};
    bool paused = false;

    static SdlCommand Of(PointerEvent e) { return {Kind::Pointer, e, {KEY_NONE, false}, false}; }
    static SdlCommand Of(KeyEvent e) { return {Kind::Key, {PointerPhase::Move, {}}, e, false}; }
    static SdlCommand Pause(bool paused) {
        return {Kind::Pause, {PointerPhase::Move, {}}, {KEY_NONE, false}, paused};
    }
    static SdlCommand Simple(Kind kind) { return {kind, {PointerPhase::Move, {}}, {KEY_NONE, false}, false}; }
};

class SdlInputTranslator {
  public:
    // A mouse position in window coordinates (the pixel it points into, top left origin) to the
    // centre of that pixel in drawable pixels, lower left origin.
    static Vec2 WindowToScreen(Vec2 windowPoint, const SdlViewGeometry& view);
    // A finger position, normalised 0..1 over the window with the top left origin, likewise.
    static Vec2 FingerToScreen(float x, float y, const SdlViewGeometry& view);
    // The engine's key code for an SDL key, KEY_NONE for keys the game does not use.
    static int KeyCodeOf(SDL_Keycode key);

    // What the event means, in order; nothing for events the game does not care about.
    std::vector<SdlCommand> Translate(const SDL_Event& event, const SdlViewGeometry& view);

    bool PointerDown() const { return mouseDown_ || fingerDown_; }
    bool Paused() const { return paused_; }

  private:
    void SetPaused(bool paused, std::vector<SdlCommand>& out);
    void ReleasePointer(std::vector<SdlCommand>& out);

    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_TouchID touch_ = 0;
    SDL_FingerID finger_ = 0;
    Vec2 last_;
    bool paused_ = false;
};

}  // namespace engine
