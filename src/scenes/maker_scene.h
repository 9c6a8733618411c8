#pragma once
// The level maker's scene (MAKER_SCENE in scene_table.h, reloaded by its name "Maker" at every level
// change), laid out for a landscape window: the top board to draw on and the bottom board with the
// pieces on the left, the controls on the right, and the status line along the bottom.
#include <string>

namespace hexfill::scenes {

// The maker's window: landscape, so the boards and the controls stand side by side.
inline constexpr int MAKER_WINDOW_WIDTH = 1280;
inline constexpr int MAKER_WINDOW_HEIGHT = 800;

// The scene's object names that tests and tools look up.
inline constexpr const char* MAKER_STATUS_LINE = "statusLine";
inline constexpr const char* MAKER_NUMBER_FIELD = "numberOfPieces";
inline constexpr const char* MAKER_LEVEL_LABEL = "worldAndLevel";
// The button of a control is named "button" + its label without spaces, + and - spelt out
// ("buttonSaveboard", "buttonPiecesPlus").
std::string MakerButtonName(const char* label);

void BuildMakerScene();

}  // namespace hexfill::scenes
