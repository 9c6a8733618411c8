#pragma once
// The play scene (build index 0, in scene_table.h): the board in the upper part of the portrait screen, the
// tray below it, the drag layer above both, and the hint layer over the cells.
#include <string>

#include "rules/game_level.h"

namespace engine {
class Object;
}
namespace hexfill {
class TileRegion;
}

namespace hexfill::scenes {

// What the play scene opens: a level and the title shown above the board.
struct PlaySceneLevel {
    GameLevel level;
    std::string title;
};
void SetPlaySceneLevel(PlaySceneLevel level);

// The board with its panel, the tray, the drag layer, the hint layer and the board's assets, laid
// out under a canvas. The play scene and the maker share it.
struct BoardLayout {
    TileRegion* board;
    engine::Object* ownerObject;  // carries the pool of match markers; the scene adds its controller
};
BoardLayout BuildBoardLayout(engine::Object* canvas);

// Builds the play scene around the level set last (the scene table's builder).
void BuildPlayScene();

}  // namespace hexfill::scenes
