#pragma once
// The header of the screens between levels: the screen's title and a back button held to the top
// left corner, so a narrow phone keeps it on the screen and clear of the title.
#include <string>

namespace engine {
class Button;
class Object;
class Text;
}  // namespace engine

namespace hexfill::scenes {

struct ScreenHeader {
    engine::Text* title;
    engine::Button* back;
};
ScreenHeader MakeScreenHeader(engine::Object* canvas, const std::string& title, const std::string& backName);

// Holds an object of the canvas, placed as on the 1080 x 1920 reference screen, at the same distance
// from the screen's top edge and the side a reader starts from (the left, or the right for a
// language written right to left), whatever the screen's shape.
void HoldToTopStart(engine::Object* o);

}  // namespace hexfill::scenes
