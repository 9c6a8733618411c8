// The start of a run in the player's data folder: a second copy is refused, a folder that cannot keep
// saves lets the game play on in memory, and the play scene then tells the player so, once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "framework/play_test_support.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/store/data_folder_lock.h"
#include "platform/store/key_value_store.h"
#include "scenes/game_setup.h"
#include "scenes/play_scene.h"
#include "scenes/scene_table.h"

namespace {

using engine::KeyValueStore;

// Runs the start-up storage path against a folder that cannot be created, one that is already
// locked and one that works, then looks at what the play scene displays. The current KeyValueStore
// is the state that joins the two halves: OpenPlayerData installs it unless it refuses the folder,
// and the play scene takes its notice from it. A test that wants its own store therefore has to
// make it current before StartPlay.
class PlayerDataTest : public hexfill::test::StoreAndEngineTest {
  protected:
    void SetUp() override {
        StoreAndEngineTest::SetUp();
        // The folder the tests name is the one they mean, whatever the machine's environment says.
        if (const char* set = std::getenv("HEXFILL_DATA_DIR")) savedDataDir_ = set;
        // The value was copied into a string first, because the pointer getenv returns need not
        // stay valid once the environment changes.
        unsetenv("HEXFILL_DATA_DIR");
    }
    void TearDown() override {
        hexfill::scenes::ClosePlayerData();
        // An empty optional means the variable was unset before the test, and it then stays unset.
        if (savedDataDir_) setenv("HEXFILL_DATA_DIR", savedDataDir_->c_str(), 1);
        StoreAndEngineTest::TearDown();
    }

    void StartPlay() {
        hexfill::scenes::GameOptions options;
        hexfill::scenes::PrepareGame(options);
        hexfill::scenes::StartGame(runner().host(), options);
        runner().Step(2);
    }

    // The notice's parts, when its banner is up.
    static engine::Text* ShownText(const std::string& name) {
        // The parent is compared as well as the name, since a plain name such as "title" could
        // match a label outside the banner. Null means no such label is up, which the tests use to
        // prove the notice is absent.
        for (engine::Text* t : engine::SceneManager::FindObjectsOfType<engine::Text>())
            if (t->object()->name == name && t->object()->parent() &&
                t->object()->parent()->name == "saveNotice")
                return t;
        return nullptr;
    }

  private:
    std::optional<std::string> savedDataDir_;
};

TEST_F(PlayerDataTest, AFolderThatCannotKeepSavesPlaysOnInMemoryWithTheReason) {
    KeyValueStore::ResetCurrent();
    // A regular file stands where the path needs a directory, so creating "file/data" below it
    // fails whatever rights the user running the test has.
    std::ofstream(dir() / "file") << "x";
    const hexfill::scenes::PlayerDataStart start =
        hexfill::scenes::OpenPlayerData((dir() / "file" / "data").string());
    EXPECT_FALSE(start.refused);
    ASSERT_TRUE(KeyValueStore::HasCurrent());
    EXPECT_FALSE(KeyValueStore::Current().SavesToDisk());
    EXPECT_EQ(KeyValueStore::Current().NotSavingReason(), "the data folder cannot be created");
    EXPECT_TRUE(engine::Log::Contains("plays without saving"));
    KeyValueStore::Current().SetInt("moves", 3);  // play goes on
    EXPECT_EQ(KeyValueStore::Current().GetInt("moves"), 3);
}

TEST_F(PlayerDataTest, AFolderHeldByAnotherCopyIsRefusedAndNothingIsOpened) {
    KeyValueStore::ResetCurrent();
    const std::string folder = (dir() / "data").string();
    // The attempt owns the lock, so this variable has to stay alive until the refusal has been
    // checked.
    engine::DataFolderLock::Attempt other = engine::DataFolderLock::Acquire(folder);
    ASSERT_TRUE(other.lock);

    const hexfill::scenes::PlayerDataStart start = hexfill::scenes::OpenPlayerData(folder);
    EXPECT_TRUE(start.refused);
    EXPECT_NE(start.message.find("Another copy of hexfill"), std::string::npos) << start.message;
    EXPECT_NE(start.message.find(folder), std::string::npos) << start.message;
    EXPECT_FALSE(KeyValueStore::HasCurrent());

    // With the lock released the very same folder opens, which shows that the lock caused the
    // refusal and that the refused attempt left nothing behind to block a later one.
    other.lock.reset();
    EXPECT_FALSE(hexfill::scenes::OpenPlayerData(folder).refused);
    EXPECT_TRUE(KeyValueStore::Current().SavesToDisk());
}

TEST_F(PlayerDataTest, ThePlaySceneTellsOncePerRunThatProgressCannotBeSaved) {
    KeyValueStore::SetCurrent(KeyValueStore::OpenInMemory("the data folder is read-only"));
    StartPlay();
    ASSERT_NE(ShownText("title"), nullptr) << "no notice";
    EXPECT_EQ(ShownText("title")->text, "Progress can't be saved");
    ASSERT_NE(ShownText("reason"), nullptr);
    // The store's reason is a bare clause; the notice shows it as a sentence, with a capital and a
    // full stop.
    EXPECT_EQ(ShownText("reason")->text, "The data folder is read-only.");

    runner().StepSeconds(8);
    EXPECT_EQ(ShownText("title"), nullptr) << "the notice stays up";

    engine::SceneManager::LoadScene(hexfill::scenes::PLAY_SCENE);  // the next level
    runner().Step(2);
    // Without this check a failed load would also leave no title, and the next expectation would
    // pass for the wrong reason.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), hexfill::scenes::PLAY_SCENE);
    EXPECT_EQ(ShownText("title"), nullptr) << "told twice in one run";
}

TEST_F(PlayerDataTest, ThePlaySceneShowsNoNoticeWhileProgressIsSaved) {
    StartPlay();
    EXPECT_EQ(ShownText("title"), nullptr);
}

}  // namespace
