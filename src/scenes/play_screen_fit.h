#pragma once
// Draws the level as large as the play screen has room for: once the board is loaded, the board's,
// the tray's and the drag layer's containers take one scale, as large as the board's room and the
// tray's panel allow for this level's board and tray places (small boards grow, up to a limit). What
// is inside them, the board's cells and the tray places on their grid, stays as laid out.
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/values/math.h"
#include "rules/play_screen.h"

namespace engine {
class Object;
}
namespace hexfill {
class BoardAssets;
}

namespace hexfill::scenes {

class PlayScreenFit : public engine::Component {
  public:
    engine::Handle<BoardAssets> assets;
    // Scaled about their own origins: the board's centre, the point the tray grows from, the
    // canvas's origin for the drag layer (whose pieces keep their world positions).
    engine::Handle<engine::Object> boardScale;
    engine::Handle<engine::Object> trayScale;
    engine::Handle<engine::Object> dragScale;
    // How far the tray places may reach around the tray's origin, in the tray's parent's units.
    Reach trayRoom;

    // Measures the loaded level and sets the scale; returns it.
    float Fit();

  protected:
    // Added after the play controller, so it starts once the level is loaded, before the first frame.
    void Start() override { Fit(); }
};

}  // namespace hexfill::scenes
