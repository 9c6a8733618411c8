// What every scene controller does for its scene: the application-wide objects made once per run,
// the entry counter, the store committed at the start and on pause, the hook holder told, the music
// asked for. Driven through the game's own scenes.
#include "screens/base_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/c_prefs.h"
#include "framework/c_utils.h"
#include "framework/donot_destroy_on_load.h"
#include "framework/job_worker.h"
#include "framework/main_thread_dispatcher.h"
#include "framework/music.h"
#include "framework/prefs_obfuscation.h"
#include "framework/sound.h"
#include "platform/store/key_value_store.h"
#include "play/main_controller.h"
#include "scene_flow_fixture.h"
#include "scenes/application_template.h"

namespace hexfill::test {
namespace {

class BaseControllerTest : public SceneFlowTest {};

TEST_F(BaseControllerTest, TheFirstControllerOfARunMakesTheApplicationObjectsAndLaterScenesMakeNone) {
    EXPECT_EQ(DonotDestroyOnLoad::Live(), nullptr);
    Open(scenes::PLAY_SCENE);
    DonotDestroyOnLoad* keeper = DonotDestroyOnLoad::Live();
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(keeper->object()->persistent());
    // Everything a scene controller relies on is there, under the one surviving root.
    const std::vector<engine::Component*> parts = {Sound::Live(), Music::Live(), ScreenFader::Live(),
                                                   JobWorker::Live(), MainThreadDispatcher::Live()};
    for (const engine::Component* part : parts) {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->object()->IsChildOf(keeper->object())) << part->TypeName();
    }

    // Every other scene carries the template too; entering them builds nothing new.
    for (const int scene :
         {scenes::WORLD_SCENE, scenes::SELECT_LEVEL_SCENE, scenes::LEVEL_SCENE, scenes::PLAY_SCENE}) {
        SCOPED_TRACE(scene);
        engine::SceneManager::LoadScene(scene);
        runner().Step(2);
        ASSERT_EQ(activeIndex(), scene);
        EXPECT_EQ(DonotDestroyOnLoad::Live(), keeper);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<DonotDestroyOnLoad>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<Sound>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<ScreenFader>().size(), 1u);
    }
    ExpectNoErrors();
}

TEST_F(BaseControllerTest, ASecondCopyOfTheTemplateDestroysItself) {
    Open(scenes::PLAY_SCENE);
    DonotDestroyOnLoad* keeper = DonotDestroyOnLoad::Live();
    DonotDestroyOnLoad* copy = scenes::ApplicationTemplate().Instantiate(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, keeper);
    runner().Step();
    EXPECT_EQ(DonotDestroyOnLoad::Live(), keeper);
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<DonotDestroyOnLoad>().size(), 1u);
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<MainThreadDispatcher>().size(), 1u);
}

TEST_F(BaseControllerTest, EachEntryIsCountedAndCommittedToTheStore) {
    Open(scenes::PLAY_SCENE);
    for (int i = 0; i < 2; ++i) {
        CUtils::ReloadScene(false);
        runner().Step(2);
    }
    ASSERT_NE(MainController::Live(), nullptr);
    EXPECT_EQ(MainController::Live()->GetNumofEnterScene(), 3);
    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_Play"), 3);
    EXPECT_EQ(CUtils::GetNumofEnterScene("World"), 0) << "each scene keeps its own count";

    // The start step committed it: another connection to the file sees what this one holds.
    const auto other = engine::KeyValueStore::Open(StorePath().string());
    const std::string key = ScrambleKey("numof_enter_scene_Play");
    ASSERT_TRUE(other->HasKey(key));
    EXPECT_EQ(other->GetString(key), store().GetString(key));

    // A new run goes on counting where the last one stopped.
    Restart();
    scenes::RegisterScenes();
    Open(scenes::PLAY_SCENE);
    EXPECT_EQ(MainController::Live()->GetNumofEnterScene(), 4);
}

TEST_F(BaseControllerTest, TheStartStepTellsTheHookHolderAndAsksForTheScenesMusic) {
    Open(scenes::PLAY_SCENE);
    ASSERT_NE(JobWorker::Live(), nullptr);
    // The track changes after the player's fade.
    EXPECT_TRUE(
        runner().StepUntil([] { return Music::Live()->currentType() == Music::Type::MainMusic; }, 60));
    // The world list plays its own row sounds; only the music's starts count here.
    auto tracks = [this] {
        size_t n = 0;
        for (const auto& play : runner().audio().plays()) n += play.path.ends_with("/music_main.wav");
        return n;
    };
    const size_t tracksStarted = tracks();
    EXPECT_GE(tracksStarted, 1u);
    std::vector<std::string> entered;
    JobWorker::Live()->onEnterScene.AddListener([&](const std::string& name) { entered.push_back(name); });
    engine::SceneManager::LoadScene(scenes::WORLD_SCENE);
    runner().Step(2);
    EXPECT_EQ(entered, std::vector<std::string>{"World"});
    runner().StepSeconds(1);
    EXPECT_EQ(Music::Live()->currentType(), Music::Type::MainMusic);
    EXPECT_EQ(tracks(), tracksStarted) << "the same music plays on undisturbed";
}

TEST_F(BaseControllerTest, PausingCommitsTheStore) {
    Open(scenes::PLAY_SCENE);
    CPrefs::SetInt("pause_probe", 7);
    engine::Log::Clear();
    runner().host().SetApplicationPaused(true);
    bool logged = false;
    for (const engine::LogLine& line : engine::Log::Lines()) logged |= line.text == "On Application Pause";
    EXPECT_TRUE(logged);
    const auto other = engine::KeyValueStore::Open(StorePath().string());
    EXPECT_TRUE(other->HasKey(ScrambleKey("pause_probe")));
}

}  // namespace
}  // namespace hexfill::test
