#pragma once
// The screens between levels: the world list (build index 1) and the two selection screens (2 and 3)
// of the scene table. Each shows its title over the game's background and a back button that returns
// to the play scene behind the fade.
namespace hexfill::scenes {

void BuildWorldScene();
void BuildSelectLevelScene();
void BuildLevelScene();

}  // namespace hexfill::scenes
