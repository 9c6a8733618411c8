#pragma once
// The screens between levels, in the scene table: the world list (build index 1), the framework's
// level-selection screen (2) and the screen its level buttons open (3).
namespace hexfill::scenes {

// The world list: a row for every world, the levels cleared in the whole game, a back button.
void BuildWorldScene();
// The chosen world's levels in pages of 20, with tabs for the framework's worlds.
void BuildSelectLevelScene();
// The level chosen on the level-selection screen, with the way back to it.
void BuildLevelScene();

}  // namespace hexfill::scenes
