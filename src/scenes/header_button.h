#pragma once
// The pill-shaped button at the left end of a screen's header: "Worlds" on the play screen, "Back" on
// the screens reached from it.
#include <string>

namespace engine {
class Object;
class Button;
}  // namespace engine

namespace hexfill::scenes {

// Level with a header title centred at this height of the reference screen.
inline constexpr float HEADER_Y = 850;

// A button named `name` at the left of the header, labelled with the translation of `term`.
engine::Button* MakeHeaderButton(engine::Object* canvas, const std::string& name, const std::string& term);

}  // namespace hexfill::scenes
