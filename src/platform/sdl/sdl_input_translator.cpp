/*
 * Turns each SDL event into zero or more commands, using a little state to keep the result
 * consistent: which device holds the single pointer, where it last was, and whether the engine is
 * paused. Translate drives everything and must see events in the order they arrived. Mouse and
 * finger shut each other out through PointerDown, so every Down is closed by one Up before the
 * next Down. Losing the window closes an open drag first and pauses afterwards.
 */
#include "platform/sdl/sdl_input_translator.h"

namespace engine {
namespace {

// A drawable of 2560 over a window of 1280 gives 2. If either size is zero or negative the scale
// is 1, which also avoids dividing by zero.
float ScaleOf(int drawable, int window) {
    return window > 0 && drawable > 0 ? float(drawable) / float(window) : 1.f;
}

}  // namespace

Vec2 SdlInputTranslator::WindowToScreen(Vec2 windowPoint, const SdlViewGeometry& view) {
    float sx = ScaleOf(view.drawableSize.x, view.windowSize.x);
    float sy = ScaleOf(view.drawableSize.y, view.windowSize.y);
    // The added half moves from the pixel's corner to its centre before scaling. With a 1280 x 720
    // window and a 2560 x 1440 drawable, point (0, 0) becomes (1, 1) from the top left, returned
    // as (1, 1439).
    float x = (windowPoint.x + 0.5f) * sx;
    float y = (windowPoint.y + 0.5f) * sy;
    return {x, float(view.drawableSize.y) - y};
}

Vec2 SdlInputTranslator::FingerToScreen(float x, float y, const SdlViewGeometry& view) {
    // Finger positions are fractions, not pixel indices, so no half pixel is added. On a drawable
    // 1440 high, y = 0.25 gives 1440 * 0.75 = 1080 from the bottom.
    return {x * float(view.drawableSize.x), float(view.drawableSize.y) * (1.f - y)};
}

int SdlInputTranslator::KeyCodeOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return int(key);  // SDL's letter codes are lower-case ASCII
    if (key >= SDLK_0 && key <= SDLK_9) return int(key);
    // SDL numbers the keypad digits 1 to 9 in a row, so keypad 7 is '1' + 6 = '7'. Keypad 0 comes
    // after 9 in that numbering and needs its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return '1' + int(key - SDLK_KP_1);
    switch (key) {
        case SDLK_KP_0:
            return '0';
        case SDLK_SPACE:
            return KEY_SPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KEY_RETURN;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KEY_BACK;
        case SDLK_F11:
            return KEY_F11;
        case SDLK_LEFT:
            return KEY_LEFT;
        case SDLK_RIGHT:
            return KEY_RIGHT;
        case SDLK_UP:
            return KEY_UP;
        case SDLK_DOWN:
            return KEY_DOWN;
        case SDLK_BACKSPACE:
            return KEY_BACKSPACE;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return '-';
        default:
            return KEY_NONE;
    }
}

void SdlInputTranslator::SetPaused(bool paused, std::vector<SdlCommand>& out) {
    // Minimising also takes the focus away; the engine hears about each change once.
    if (paused == paused_) return;
    paused_ = paused;
    out.push_back(SdlCommand::Pause(paused));
}

void SdlInputTranslator::ReleasePointer(std::vector<SdlCommand>& out) {
    // A drag cut off by losing the window ends where it was, so no piece stays stuck to the pointer.
    if (!PointerDown()) return;
    // With both flags cleared, the real button or finger release that may still arrive is ignored,
    // and no second Up is sent.
    mouseDown_ = fingerDown_ = false;
    out.push_back(SdlCommand::Of(PointerEvent{PointerPhase::Up, last_}));
}

std::vector<SdlCommand> SdlInputTranslator::Translate(const SDL_Event& event, const SdlViewGeometry& view) {
    std::vector<SdlCommand> out;
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.push_back(SdlCommand::Simple(SdlCommand::Kind::Quit));
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // The Up goes out before the pause, so the engine learns that the drag ended before it
            // is told to stop.
            ReleasePointer(out);
            SetPaused(true, out);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false, out);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    out.push_back(SdlCommand::Simple(SdlCommand::Kind::Quit));
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // When minimising and focus loss arrive as a pair, the second adds nothing:
                    // the pointer is already up and the pause already set.
                    ReleasePointer(out);
                    SetPaused(true, out);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetPaused(false, out);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches reach us as finger events; SDL's mouse copies of them would double the input.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            Vec2 p = WindowToScreen({float(event.button.x), float(event.button.y)}, view);
            // A press is dropped while a finger holds the pointer. A release counts only when its
            // press was taken, so the end of a dropped press yields nothing either.
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                if (PointerDown()) break;
                mouseDown_ = true;
                last_ = p;
                out.push_back(SdlCommand::Of(PointerEvent{PointerPhase::Down, p}));
            } else if (mouseDown_) {
                mouseDown_ = false;
                last_ = p;
                out.push_back(SdlCommand::Of(PointerEvent{PointerPhase::Up, p}));
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // Movement without the button held is dropped, so the engine gets no hover positions.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            last_ = WindowToScreen({float(event.motion.x), float(event.motion.y)}, view);
            out.push_back(SdlCommand::Of(PointerEvent{PointerPhase::Move, last_}));
            break;
        case SDL_FINGERDOWN:
            // Only the first finger counts; others are ignored until it lifts.
            if (PointerDown()) break;
            fingerDown_ = true;
            // Both ids are kept because a finger id is only meaningful together with its touch
            // device; later motion and lift events must match the two.
            touch_ = event.tfinger.touchId;
            finger_ = event.tfinger.fingerId;
            last_ = FingerToScreen(event.tfinger.x, event.tfinger.y, view);
            out.push_back(SdlCommand::Of(PointerEvent{PointerPhase::Down, last_}));
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (!fingerDown_ || event.tfinger.touchId != touch_ || event.tfinger.fingerId != finger_) break;
            // Stored for motion as well as lift, since ReleasePointer ends a cut-off drag at
            // last_.
            last_ = FingerToScreen(event.tfinger.x, event.tfinger.y, view);
            if (event.type == SDL_FINGERUP) {
                fingerDown_ = false;
                out.push_back(SdlCommand::Of(PointerEvent{PointerPhase::Up, last_}));
            } else {
                out.push_back(SdlCommand::Of(PointerEvent{PointerPhase::Move, last_}));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is not a new press.
            if (event.key.repeat) break;
            int key = KeyCodeOf(event.key.keysym.sym);
            if (key == KEY_NONE) break;
            bool down = event.type == SDL_KEYDOWN;
            // Pressing F11 yields two commands, the toggle and then the ordinary key event;
            // letting go yields only the key event, so one press toggles once.
            if (key == KEY_F11 && down) out.push_back(SdlCommand::Simple(SdlCommand::Kind::ToggleFullscreen));
            out.push_back(SdlCommand::Of(KeyEvent{key, down}));
            break;
        }
        default:
            break;
    }
    return out;
}

}  // namespace engine
