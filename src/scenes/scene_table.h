#pragma once
// Every scene of the game, in one table: its build index, its name and the function that builds it.
// The apps and the tests register scenes from here and nowhere else, so a new scene is one row.
//
// Build indices 0 to 3 are the game's own flow: 0 the play scene, 1 the world list, 2 and 3 the
// selection screens. The development scenes stand apart from them.
#include <span>
#include <string_view>

namespace hexfill::scenes {

inline constexpr int PLAY_SCENE = 0;
inline constexpr int WORLD_SCENE = 1;
inline constexpr int SELECT_LEVEL_SCENE = 2;
inline constexpr int LEVEL_SCENE = 3;
inline constexpr int SHOWCASE_SCENE = 9;
inline constexpr int DEMO_SCENE = 10;
// The level maker, a development scene of its own app; it reloads itself by its name.
inline constexpr int MAKER_SCENE = 11;

struct SceneEntry {
    int buildIndex;
    std::string_view name;
    void (*build)();
};

std::span<const SceneEntry> SceneTable();
// The row of a build index; null when the table has none.
const SceneEntry* FindScene(int buildIndex);
// Registers every scene of the table with the running engine, by build index and name.
void RegisterScenes();

}  // namespace hexfill::scenes
