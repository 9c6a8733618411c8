// The scene table: every row builds its scene in the headless engine, reached by its build index and
// by its name.
#include "scenes/scene_table.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/play_test_support.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/scene.h"
#include "scenes/game_setup.h"

namespace {

using hexfill::scenes::SceneEntry;

class SceneTableTest : public hexfill::test::StoreAndEngineTest {
  protected:
    static void ExpectActive(const SceneEntry& e, const char* how) {
        const engine::Scene& scene = engine::SceneManager::GetActiveScene();
        EXPECT_EQ(scene.buildIndex(), e.buildIndex) << e.name << " by " << how;
        EXPECT_EQ(scene.name(), e.name) << e.name << " by " << how;
    }
};

TEST_F(SceneTableTest, EveryRowBuildsItsSceneByIndexAndByName) {
    hexfill::scenes::PrepareGame({});  // the level the play scene opens
    hexfill::scenes::RegisterScenes();
    ASSERT_FALSE(hexfill::scenes::SceneTable().empty());
    for (const SceneEntry& e : hexfill::scenes::SceneTable()) {
        runner().LoadScene(e.buildIndex);
        runner().Step(2);
        ExpectActive(e, "index");
        engine::SceneManager::LoadScene(std::string(e.name));
        runner().Step(2);
        ExpectActive(e, "name");
    }
    // The one line of the services start-up is expected: this run has no outside services open.
    for (const engine::LogLine& line : engine::Log::Lines())
        if (!line.text.starts_with("Services: ")) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        }
}

TEST_F(SceneTableTest, FindsARowByItsBuildIndex) {
    const SceneEntry* play = hexfill::scenes::FindScene(hexfill::scenes::PLAY_SCENE);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->name, "Play");
    EXPECT_EQ(hexfill::scenes::FindScene(-1), nullptr);
}

}  // namespace
