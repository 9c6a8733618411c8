#include "scenes/scene_table.h"

#include "scenes/hex_looks.h"

#include <string>

#include "platform/engine/objects/scene.h"
#include "scenes/demo_scene.h"
#include "scenes/flow_screens.h"
#include "scenes/maker_scene.h"
#include "scenes/play_scene.h"
#include "scenes/showcase_scene.h"

namespace hexfill::scenes {
namespace {

constexpr SceneEntry SCENES[] = {
    {PLAY_SCENE, "Play", BuildPlayScene},
    {WORLD_SCENE, "World", BuildWorldScene},
    {SELECT_LEVEL_SCENE, "SelectLevel", BuildSelectLevelScene},
    {LEVEL_SCENE, "Level", BuildLevelScene},
    {SHOWCASE_SCENE, "Showcase", BuildShowcaseScene},
    {DEMO_SCENE, "Demo", BuildDemoScene},
    {MAKER_SCENE, "Maker", BuildMakerScene},
};

// The engine keeps one scene per build index and one per name: a second row would silently replace
// the first.
constexpr bool RowsAreDistinct() {
    const std::span<const SceneEntry> rows(SCENES);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].buildIndex == rows[j].buildIndex || rows[i].name == rows[j].name) return false;
    return true;
}
static_assert(RowsAreDistinct(), "two scenes share a build index or a name");

}  // namespace

std::span<const SceneEntry> SceneTable() {
    return SCENES;
}

const SceneEntry* FindScene(int buildIndex) {
    for (const SceneEntry& e : SCENES)
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

void RegisterScenes() {
    // Every scene draws the game's own looks: hand them to the engine before any scene is built.
    looks::RegisterHexLooks();
    for (const SceneEntry& e : SCENES)
        engine::SceneManager::Register(e.buildIndex, std::string(e.name), e.build);
}

}  // namespace hexfill::scenes
