/*
 * Feeds hand-built SDL events to the input translator and checks the commands that come back,
 * written as short text so that one string shows both their kind and their order. The small
 * builders fill in just the event fields the tests need and leave the others zero. Each of the
 * event tests keeps one translator for its whole body. The translator remembers the held pointer
 * and the paused state, so those checks depend on the lines before them and cannot be reordered
 * freely.
 */
#include "platform/sdl/sdl_input_translator.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// The first pair is the window size in points, the second the drawable size in pixels. Here both
// are equal; in the next geometry one point is two pixels in each direction.
const SdlViewGeometry NORMAL{{540, 960}, {540, 960}};
const SdlViewGeometry RETINA{{540, 960}, {1080, 1920}};

// A motion event says that the left button is held even when the test means hovering, so the
// translator has to go by the presses it has accepted and not by this mask. The button argument
// has no effect on motion.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Positions are fractions of the window from 0 to 1, as SDL reports touches. The touch device is
// the same throughout, so two fingers differ by their finger id alone.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The state field stays zero, which is SDL_RELEASED, even for a key going down. The expected
// "down" therefore has to come from the event type.
SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// A compact text form of commands: "down 10.5,949.5", "key 97 down", "pause", "quit", ...
std::string Describe(const std::vector<SdlCommand>& commands) {
    // No commands give an empty string, which is how the tests say that an event was ignored.
    std::string out;
    for (const SdlCommand& c : commands) {
        if (!out.empty()) out += "; ";
        switch (c.kind) {
            case SdlCommand::Kind::Pointer: {
                const char* phase = c.pointer.phase == PointerPhase::Down ? "down"
                                    : c.pointer.phase == PointerPhase::Up ? "up"
                                                                          : "move";
                char buffer[64];
                // The %g format drops trailing zeros, so a whole pixel reads "21" and a half one
                // "20.5".
                std::snprintf(buffer, sizeof buffer, "%s %g,%g", phase, double(c.pointer.screenPosition.x),
                              double(c.pointer.screenPosition.y));
                out += buffer;
                break;
            }
            case SdlCommand::Kind::Key:
                out += "key " + std::to_string(c.key.key) + (c.key.down ? " down" : " up");
                break;
            case SdlCommand::Kind::Pause:
                out += c.paused ? "pause" : "resume";
                break;
            case SdlCommand::Kind::Quit:
                out += "quit";
                break;
            case SdlCommand::Kind::ToggleFullscreen:
                out += "fullscreen";
                break;
        }
    }
    return out;
}

TEST(SdlInputTranslator, PositionsBecomeDrawablePixelsFromTheLowerLeft) {
    struct Case {
        SdlViewGeometry view;
        Vec2 window;
        Vec2 screen;
    };
    // A mouse position means the centre of its window point: half a point is added, the axis is
    // scaled, and y is flipped. In the doubled view (10, 20) becomes 10.5 * 2 = 21 and 1920 - 20.5
    // * 2 = 1879.
    const Case mouse[] = {
        {NORMAL, {0, 0}, {0.5f, 959.5f}},      // top left pixel
        {NORMAL, {539, 959}, {539.5f, 0.5f}},  // bottom right pixel
        {RETINA, {0, 0}, {1, 1919}},           // a window point covers 2 x 2 pixels
        {RETINA, {10, 20}, {21, 1879}},
        {{{500, 500}, {750, 1000}}, {100, 100}, {150.75f, 799.f}},  // unequal scales per axis
    };
    for (const Case& c : mouse) {
        Vec2 p = SdlInputTranslator::WindowToScreen(c.window, c.view);
        EXPECT_FLOAT_EQ(p.x, c.screen.x);
        EXPECT_FLOAT_EQ(p.y, c.screen.y);
    }
    // Finger fractions get no half point, so 0 and 1 land exactly on the edges. For (0.25, 0.75)
    // the result is 0.25 * 1080 = 270 and 1920 - 0.75 * 1920 = 480.
    const Case finger[] = {
        {RETINA, {0, 0}, {0, 1920}},
        {RETINA, {1, 1}, {1080, 0}},
        {RETINA, {0.25f, 0.75f}, {270, 480}},
    };
    for (const Case& c : finger) {
        Vec2 p = SdlInputTranslator::FingerToScreen(c.window.x, c.window.y, c.view);
        EXPECT_FLOAT_EQ(p.x, c.screen.x);
        EXPECT_FLOAT_EQ(p.y, c.screen.y);
    }
}

TEST(SdlInputTranslator, KeysMapToTheEnginesCodes) {
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_a, 'a'},
        {SDLK_c, 99},
        {SDLK_z, 'z'},
        {SDLK_7, '7'},
        {SDLK_KP_7, '7'},
        {SDLK_KP_0, '0'},
        {SDLK_ESCAPE, KEY_BACK},
        {SDLK_AC_BACK, KEY_BACK},
        {SDLK_F11, KEY_F11},
        {SDLK_RETURN, KEY_RETURN},
        {SDLK_KP_ENTER, KEY_RETURN},
        {SDLK_SPACE, KEY_SPACE},
        {SDLK_BACKSPACE, KEY_BACKSPACE},
        {SDLK_MINUS, '-'},
        {SDLK_KP_MINUS, '-'},
        {SDLK_LEFT, KEY_LEFT},
        {SDLK_DOWN, KEY_DOWN},
        {SDLK_F1, KEY_NONE},
        {SDLK_LSHIFT, KEY_NONE},
    };
    // Several SDL keys may share one engine code, such as the digit row and the keypad, while a
    // key without a code gives KEY_NONE.
    for (auto [sdl, engineKey] : cases) EXPECT_EQ(SdlInputTranslator::KeyCodeOf(sdl), engineKey) << sdl;
}

TEST(SdlInputTranslator, TheLeftButtonDrivesThePointer) {
    SdlInputTranslator input;
    // Captures the translator by reference, so a press made in one check is still held in the
    // next.
    auto run = [&](const SDL_Event& e) { return Describe(input.Translate(e, RETINA)); };
    EXPECT_EQ(run(Mouse(SDL_MOUSEMOTION, 5, 5)), "");  // hovering is not a drag
    EXPECT_EQ(run(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)), "");
    EXPECT_EQ(run(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)), "down 21,1879");
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(run(Mouse(SDL_MOUSEMOTION, 11, 20)), "move 23,1879");
    EXPECT_EQ(run(Mouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT)), "");
    EXPECT_EQ(run(Mouse(SDL_MOUSEBUTTONUP, 12, 20)), "up 25,1879");
    EXPECT_FALSE(input.PointerDown());
    EXPECT_EQ(run(Mouse(SDL_MOUSEBUTTONUP, 12, 20)), "");  // no second release
}

TEST(SdlInputTranslator, TheFirstFingerDrivesThePointerAndOthersAreIgnored) {
    SdlInputTranslator input;
    auto run = [&](const SDL_Event& e) { return Describe(input.Translate(e, RETINA)); };
    EXPECT_EQ(run(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)), "down 540,960");
    // SDL's mouse copies of the touch would double it.
    EXPECT_EQ(run(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)), "");
    EXPECT_EQ(run(Mouse(SDL_MOUSEMOTION, 271, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)), "");
    EXPECT_EQ(run(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)), "");  // a second finger
    EXPECT_EQ(run(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f)), "");
    EXPECT_EQ(run(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1)), "");  // nor does a real mouse interrupt
    EXPECT_EQ(run(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f)), "move 270,960");
    EXPECT_EQ(run(Finger(SDL_FINGERUP, 7, 0.25f, 0.75f)), "up 270,480");
    // The second finger went down while the first held the pointer; it stays ignored.
    EXPECT_EQ(run(Finger(SDL_FINGERMOTION, 8, 0.3f, 0.3f)), "");
    EXPECT_EQ(run(Finger(SDL_FINGERUP, 8, 0.3f, 0.3f)), "");
    // With the first finger lifted the pointer is free again, and a newly placed finger may take
    // it.
    EXPECT_EQ(run(Finger(SDL_FINGERDOWN, 9, 0, 1)), "down 0,0");
}

TEST(SdlInputTranslator, KeysWindowAndQuitEvents) {
    SdlInputTranslator input;
    auto run = [&](const SDL_Event& e) { return Describe(input.Translate(e, NORMAL)); };
    EXPECT_EQ(run(Key(SDL_KEYDOWN, SDLK_c)), "key 99 down");
    EXPECT_EQ(run(Key(SDL_KEYDOWN, SDLK_c, true)), "");  // auto-repeat
    EXPECT_EQ(run(Key(SDL_KEYUP, SDLK_c)), "key 99 up");
    EXPECT_EQ(run(Key(SDL_KEYDOWN, SDLK_ESCAPE)), "key 256 down");
    // One event may yield two commands: the window toggles and the game still hears the key.
    // Releasing it reports the key alone, so the mode does not flip back.
    EXPECT_EQ(run(Key(SDL_KEYDOWN, SDLK_F11)), "fullscreen; key 257 down");
    EXPECT_EQ(run(Key(SDL_KEYUP, SDLK_F11)), "key 257 up");
    EXPECT_EQ(run(Key(SDL_KEYDOWN, SDLK_F1)), "");

    EXPECT_EQ(run(Window(SDL_WINDOWEVENT_MINIMIZED)), "pause");
    EXPECT_EQ(run(Window(SDL_WINDOWEVENT_FOCUS_LOST)), "");  // already paused
    EXPECT_EQ(run(Window(SDL_WINDOWEVENT_RESTORED)), "resume");
    EXPECT_EQ(run(Window(SDL_WINDOWEVENT_FOCUS_GAINED)), "");

    // Losing the window in the middle of a drag ends the drag where it was.
    run(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    run(Mouse(SDL_MOUSEMOTION, 20, 10));
    // The release has to come before the pause. It uses the last drag position, 20 + 0.5 = 20.5
    // and 960 - 10.5 = 949.5, because a focus event carries no position of its own.
    EXPECT_EQ(run(Window(SDL_WINDOWEVENT_FOCUS_LOST)), "up 20.5,949.5; pause");
    EXPECT_EQ(run(Mouse(SDL_MOUSEBUTTONUP, 30, 10)), "");
    EXPECT_EQ(run(Window(SDL_WINDOWEVENT_FOCUS_GAINED)), "resume");

    EXPECT_EQ(run(Window(SDL_WINDOWEVENT_CLOSE)), "quit");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(run(quit), "quit");
}

}  // namespace
}  // namespace engine
