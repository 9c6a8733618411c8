#pragma once
// The play scene (build index 0, in scene_table.h): the board in the upper part of the portrait screen, the
// tray below it, the drag layer above both, and the hint layer over the cells.
#include <cstdint>
#include <optional>
#include <string>

#include "rules/game_level.h"

namespace engine {
class Object;
}
namespace hexfill {
class BoardAssets;
class TileRegion;
}  // namespace hexfill

namespace hexfill::scenes {

// Names of the play screen's own controls and labels, for tests and tools to find them by.
inline constexpr const char* PLAY_LEVEL_TEXT = "levelText";
inline constexpr const char* PLAY_TOTALS_TEXT = "totalsText";
inline constexpr const char* PLAY_HINT_BUTTON = "hintButton";
inline constexpr const char* PLAY_REPLAY_BUTTON = "replayLevelButton";
inline constexpr const char* PLAY_SOUND_TOGGLE = "soundButton";
inline constexpr const char* PLAY_MUSIC_TOGGLE = "musicButton";
inline constexpr const char* PLAY_TUTORIAL_HAND = "tutorialHand";

// A level the next play scene opens instead of the one the progress record selects (a level file
// named on the command line): as the level of the catalogue at worldId and levelIndex when both are
// given, else as a loose level under `title`. Used once: the scene after it opens the record's level.
struct PlaySceneLevel {
    GameLevel level;
    std::string title;
    std::optional<int32_t> worldId = std::nullopt;
    std::optional<int32_t> levelIndex = std::nullopt;
};
void SetPlaySceneLevel(PlaySceneLevel level);
// The next play scene opens the record's level.
void ClearPlaySceneLevel();

// The board with its panel, the tray, the drag layer, the hint layer and the board's assets, laid
// out under a canvas. The play scene and the maker share it.
struct BoardLayout {
    TileRegion* board;
    engine::Object* ownerObject;  // carries the pool of match markers; the scene adds its controller
    // The containers a level is scaled by: the board's, the tray's and the drag layer.
    engine::Object* boardScale;
    engine::Object* trayScale;
    engine::Object* dragRegion;
    BoardAssets* assets;
};
BoardLayout BuildBoardLayout(engine::Object* canvas);

// Builds the play scene (the scene table's builder): its controller opens the level the progress
// record selects, or the one set with SetPlaySceneLevel.
void BuildPlayScene();

}  // namespace hexfill::scenes
