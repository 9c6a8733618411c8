// The progress record: made on the first run, completed with the catalogue's worlds, read back
// exactly, and never lost to a damaged save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/data_manager.h"
#include "framework/play_test_support.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"

namespace hexfill::test {
namespace {

using engine::Log;
using engine::LogLevel;

// Drives the progress record through its first use: the stored text under "Data" is read, or a new
// record is written, and the result is fitted to the catalogue in memory. Later calls return that
// same record until the statics are reset, and changes reach the store when Save runs. The saved
// text and the catalogue must therefore be in place before the first Instance call, and tests that
// loop over cases reset the statics to get another first use. The text below is compared character
// by character, so the order of its members matters.
constexpr const char* NEW_RECORD =
    R"({"selectedWorldId":0,"selectedLevelIndex":0,"worldDatas":[],"numberOfHint":0,"numberOfGameForRewardBox":0})";

class ProgressTest : public StoreAndEngineTest {};

TEST_F(ProgressTest, FirstRunWritesANewRecordAndAddsTheCatalogueWorldsOnlyInMemory) {
    // The catalogue has to stand before the first Instance call, which takes the worlds to add
    // from it.
    PlaceCatalogue({World(0), World(1), World(2)});
    ASSERT_FALSE(store().HasKey("Data"));

    DataManager& record = DataManager::Instance();
    EXPECT_EQ(record.selectedWorldId, 0);
    EXPECT_EQ(record.selectedLevelIndex, 0);
    EXPECT_EQ(record.numberOfHint, 0);
    EXPECT_EQ(record.numberOfGameForRewardBox, 0);
    // Pairs of world id and cleared levels; a world without an entry starts at 0.
    EXPECT_EQ(record.worldDatas, (std::vector<WorldData>{{0, 0}, {1, 0}, {2, 0}}));
    // Written at once, members in order, before the worlds were added.
    EXPECT_EQ(store().GetString("Data"), NEW_RECORD);
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());

    // The first explicit save is what carries the three added worlds into the file.
    DataManager::Save();
    EXPECT_EQ(
        store().GetString("Data"),
        R"({"selectedWorldId":0,"selectedLevelIndex":0,"worldDatas":[{"worldId":0,"numberOfLevelCleared":0},)"
        R"({"worldId":1,"numberOfLevelCleared":0},{"worldId":2,"numberOfLevelCleared":0}],"numberOfHint":0,)"
        R"("numberOfGameForRewardBox":0})");
}

TEST_F(ProgressTest, StoredRecordKeepsItsEntriesAndGetsMissingWorldsAppendedInCatalogueOrder) {
    // World 9 has left the catalogue; worlds 1 and 3 are new to this player.
    const std::string stored =
        R"({"selectedWorldId":2,"selectedLevelIndex":4,"worldDatas":[{"worldId":2,"numberOfLevelCleared":5},)"
        R"({"worldId":9,"numberOfLevelCleared":7},{"worldId":0,"numberOfLevelCleared":3}],"numberOfHint":6,)"
        R"("numberOfGameForRewardBox":2})";
    store().SetString("Data", stored);
    // The level counts leave the stored values within range, so fitting changes nothing here:
    // world 0 has 3 levels and 3 cleared, world 2 has 6 levels, 5 cleared and index 4 selected.
    PlaceCatalogue({World(0, "World/Beginner", 3), World(1), World(2, "World/Master", 6), World(3)});

    DataManager& record = DataManager::Instance();
    EXPECT_EQ(record.selectedWorldId, 2);
    EXPECT_EQ(record.selectedLevelIndex, 4);
    EXPECT_EQ(record.numberOfHint, 6);
    EXPECT_EQ(record.numberOfGameForRewardBox, 2);
    // The stored order 2, 9, 0 stays as it was, without sorting by id; 1 and 3 follow at the end
    // with nothing cleared.
    EXPECT_EQ(record.worldDatas, (std::vector<WorldData>{{2, 5}, {9, 7}, {0, 3}, {1, 0}, {3, 0}}));
    EXPECT_EQ(store().GetString("Data"), stored) << "the added entries wait for the next save";

    // One more cleared level, 5 to 6, which is still within world 2's six levels.
    record.worldDatas[0].numberOfLevelCleared = 6;
    DataManager::Save();
    const DataManager back = DataManager::FromJson(store().GetString("Data"));
    EXPECT_EQ(back.worldDatas, record.worldDatas);
    // Comparing the whole text also covers the selection, the hints and the reward count, which
    // the world list leaves out.
    EXPECT_EQ(back.ToJson(), record.ToJson());
}

// A record saved with another catalogue: the pack before this one had 10, 6, 6 and 6 levels, and a
// later one may have fewer. Cleared counts are clamped to each world's levels and the selected level
// to its world's, in memory, until the next save; worlds no longer listed keep their entries.
TEST_F(ProgressTest, ARecordSavedWithAnotherCatalogueLoadsFittedToItsWorlds) {
    const std::string everythingClearedBefore =
        R"({"selectedWorldId":3,"selectedLevelIndex":5,"worldDatas":[{"worldId":0,"numberOfLevelCleared":10},)"
        R"({"worldId":1,"numberOfLevelCleared":6},{"worldId":2,"numberOfLevelCleared":6},)"
        R"({"worldId":3,"numberOfLevelCleared":6}],"numberOfHint":2,"numberOfGameForRewardBox":1})";
    struct Case {
        const char* name;
        std::string stored;
        std::vector<WorldInfo> catalogue;  // empty: the shipped one
        std::vector<WorldData> worlds;
        int32_t selectedLevel;
    };
    // In the shorter catalogue world 0 drops from 10 to 4 and world 3 from 6 to 2, while unlisted
    // world 2 keeps its 6. The selected world 3 then has levels 0 and 1, so index 5 becomes 1. In
    // the last case -5 rises to 0, 2147483647 falls to 3, and the selected index -3 becomes 0.
    const std::vector<Case> cases = {
        {"the shipped, longer catalogue", everythingClearedBefore, {}, {{0, 10}, {1, 6}, {2, 6}, {3, 6}}, 5},
        {"a shorter catalogue",
         everythingClearedBefore,
         {World(0, "World/Beginner", 4), World(1, "World/Advanced", 6), World(3, "World/Expert", 2)},
         {{0, 4}, {1, 6}, {2, 6}, {3, 2}},
         1},
        {"counts out of any range",
         R"({"selectedWorldId":0,"selectedLevelIndex":-3,"worldDatas":[{"worldId":0,"numberOfLevelCleared":-5},)"
         R"({"worldId":1,"numberOfLevelCleared":2147483647}]})",
         {World(0, "World/Beginner", 3), World(1, "World/Advanced", 3)},
         {{0, 0}, {1, 3}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().DeleteAll();
        // Drops the record of the round before; otherwise Instance would return it and not read
        // the text stored next.
        engine::Statics::ResetAll();
        store().SetString("Data", c.stored);
        GameInformation* catalogue =
            PlaceCatalogue(c.catalogue.empty() ? GameInformation::LoadCatalogue() : c.catalogue);

        DataManager& record = DataManager::Instance();
        EXPECT_EQ(record.worldDatas, c.worlds);
        EXPECT_EQ(record.selectedLevelIndex, c.selectedLevel);
        EXPECT_EQ(store().GetString("Data"), c.stored) << "fitted in memory only";
        // A record that merely needs fitting is not damage, so nothing may be reported.
        EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
        DataManager::Save();
        // After the save the file holds the fitted counts too, where the check before it still
        // found the old text.
        EXPECT_EQ(DataManager::FromJson(store().GetString("Data")).worldDatas, c.worlds);
        // The catalogue is destroyed and a frame run, so that the next round's record meets its
        // own catalogue and not this one.
        engine::Object::Destroy(catalogue->object());
        runner().Step();
    }
}

TEST_F(ProgressTest, RecordReadsMissingMembersAsNewAndIgnoresUnknownOnes) {
    struct Case {
        const char* text;
        int32_t hints;
        std::vector<WorldData> worlds;
    };
    // The last row is the smallest 32-bit number: the reader accepts the whole range and leaves
    // fitting to a later step.
    const std::vector<Case> cases = {
        {"{}", 0, {}},
        {R"({"numberOfHint":3,"futureMember":"x"})", 3, {}},
        {R"({"worldDatas":[{"worldId":4}]})", 0, {{4, 0}}},
        {R"({"numberOfHint":-2147483648})", -2147483648, {}},
    };
    for (const Case& c : cases) {
        // Parsing alone touches neither store nor catalogue, so no worlds are appended and an
        // empty object gives an empty list.
        const DataManager record = DataManager::FromJson(c.text);
        EXPECT_EQ(record.numberOfHint, c.hints) << c.text;
        EXPECT_EQ(record.worldDatas, c.worlds) << c.text;
    }
}

// A save that cannot be read must neither stop the game nor vanish: it is kept aside, reported once,
// and play goes on from a new record.
TEST_F(ProgressTest, DamagedRecordIsKeptAsideReportedAndReplacedByANewOne) {
    // Broken syntax, a wrong outer type and wrong member types all count as damage. Numbers are
    // not bent to fit: 2.5 is not cut to 2, and 4294967296, which is 2 to the power 32 and would
    // wrap to 0 in 32 bits, is refused.
    const std::vector<std::string> damaged = {
        "",
        "{\"selectedWorldId\":1,",
        "not a record",
        "[1,2,3]",
        R"({"selectedWorldId":"one"})",
        R"({"selectedLevelIndex":2.5})",
        R"({"numberOfHint":4294967296})",
        R"({"worldDatas":{"worldId":0}})",
        R"({"worldDatas":[7]})",
        R"({"worldDatas":[{"worldId":0,"numberOfLevelCleared":true}]})",
        R"({"numberOfHint":1e400})",  // too large for a double: the parser's own range error
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        store().DeleteAll();
        engine::Statics::ResetAll();
        // The error count below must belong to this text alone, so the reports of earlier rounds
        // are removed.
        Log::Clear();
        store().SetString("Data", text);
        GameInformation* catalogue = PlaceCatalogue({World(0), World(1)});

        DataManager& record = DataManager::Instance();
        // The game sees a usable record with both worlds, while the stored replacement checked
        // below still has an empty world list.
        EXPECT_EQ(record.worldDatas, (std::vector<WorldData>{{0, 0}, {1, 0}}));
        EXPECT_EQ(store().GetString("Data_corrupt_backup"), text);
        EXPECT_EQ(store().GetString("Data"), NEW_RECORD);
        const auto errors = Log::Texts(LogLevel::Error);
        // An assertion and not an expectation, because the next lines read the first entry.
        ASSERT_EQ(errors.size(), 1u);
        // The report has to name both the damaged key and the key under which the old text was
        // kept.
        EXPECT_NE(errors[0].find("\"Data\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Data_corrupt_backup"), std::string::npos) << errors[0];
        engine::Object::Destroy(catalogue->object());
        runner().Step();
    }
}

// A value of another kind under "Data" (a remote id that named the key, say) is not a record either:
// it is kept in its text form, not read as an empty record and then overwritten.
TEST_F(ProgressTest, ARecordOfAnotherKindIsKeptAsideAsText) {
    const std::vector<std::pair<std::function<void()>, std::string>> others = {
        {[this] { store().SetInt("Data", 42); }, "42"},
        {[this] { store().SetDouble("Data", 2.5); }, "2.5"},
        {[this] { store().SetFloat("Data", -1.0f); }, "-1"},
    };
    for (const auto& [write, text] : others) {
        SCOPED_TRACE(text);
        store().DeleteAll();
        engine::Statics::ResetAll();
        Log::Clear();
        write();
        GameInformation* catalogue = PlaceCatalogue({World(0)});

        EXPECT_EQ(DataManager::Instance().worldDatas, (std::vector<WorldData>{{0, 0}}));
        EXPECT_EQ(store().GetString("Data_corrupt_backup"), text);
        EXPECT_EQ(store().GetString("Data"), NEW_RECORD);
        const auto errors = Log::Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Data_corrupt_backup"), std::string::npos) << errors[0];
        engine::Object::Destroy(catalogue->object());
        runner().Step();
    }
}

TEST_F(ProgressTest, ASecondDamagedRecordNeverOverwritesAnEarlierBackup) {
    // The plain backup name and the first numbered one are taken, so the search for a free name
    // has to go on to "_2".
    store().SetString("Data_corrupt_backup", "first damage");
    store().SetString("Data_corrupt_backup_1", "second damage");
    store().SetString("Data", "third damage");
    PlaceCatalogue({World(0)});

    // Called for its effect: the first use finds the damage and moves the text aside.
    DataManager::Instance();
    EXPECT_EQ(store().GetString("Data_corrupt_backup"), "first damage");
    EXPECT_EQ(store().GetString("Data_corrupt_backup_1"), "second damage");
    EXPECT_EQ(store().GetString("Data_corrupt_backup_2"), "third damage");
    EXPECT_EQ(store().GetString("Data"), NEW_RECORD);
}

TEST_F(ProgressTest, RecoveredRecordSurvivesARestartWithTheBackup) {
    store().SetString("Data", "{broken");
    PlaceCatalogue({World(0)});
    // This first use does the recovery; the 4 is then set on the new record and stored by the
    // save.
    DataManager::Instance().numberOfHint = 4;
    DataManager::Save();

    Restart();
    // The old catalogue went with the old engine, so the new run needs one of its own.
    PlaceCatalogue({World(0)});
    EXPECT_EQ(DataManager::Instance().numberOfHint, 4);
    EXPECT_EQ(store().GetString("Data_corrupt_backup"), "{broken");
    // Restart does not clear the log, so this count spans both runs.
    EXPECT_EQ(Log::Texts(LogLevel::Error).size(), 1u) << "only the first run found damage";
}

// Another program holding the file's write lock: every write of the store is refused for real.
class WriteLockHeldElsewhere {
  public:
    explicit WriteLockHeldElsewhere(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write and
        // leave the file free for the store.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The rollback gives the lock back without having changed anything, so the store can write
    // again as soon as the scope ends.
    ~WriteLockHeldElsewhere() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // A copy would roll back and close the same connection a second time.
    WriteLockHeldElsewhere(const WriteLockHeldElsewhere&) = delete;
    WriteLockHeldElsewhere& operator=(const WriteLockHeldElsewhere&) = delete;

  private:
    sqlite3* db_ = nullptr;
};

// The record the screens read must have every world even when its first save is refused; the refusal
// still reaches the caller, and the next save writes the whole record (and keeps a damaged text).
TEST_F(ProgressTest, ARecordWhoseFirstSaveIsRefusedIsCompleteInMemoryAndSavedLater) {
    for (const std::optional<std::string>& stored :
         {std::optional<std::string>(), std::optional<std::string>("{broken")}) {
        SCOPED_TRACE(stored.value_or("first run"));
        store().DeleteAll();
        engine::Statics::ResetAll();
        // The damaged text has to be stored before the lock is taken, or this write would be
        // refused as well.
        if (stored) store().SetString("Data", *stored);
        GameInformation* catalogue = PlaceCatalogue({World(0), World(1)});
        {
            // The lock lives just for this inner block; the save further down needs it released.
            WriteLockHeldElsewhere lock(StorePath());
            // The exception leaves the first Instance call after the record has been built, so
            // callers can meet a StoreError here and still find a complete record afterwards.
            EXPECT_THROW(DataManager::Instance(), engine::StoreError);
        }
        ASSERT_TRUE(DataManager::HasInstance());
        const std::vector<WorldData> complete{{0, 0}, {1, 0}};
        EXPECT_EQ(DataManager::Instance().worldDatas, complete);
        // The refused write left the store as it was: no "Data" on a first run, the broken text in
        // the other case.
        EXPECT_EQ(store().HasKey("Data"), stored.has_value());
        EXPECT_FALSE(store().HasKey("Data_corrupt_backup"));

        // This save makes up for both refused writes: the record itself and, where there was a
        // damaged text, its backup.
        DataManager::Save();
        EXPECT_EQ(DataManager::FromJson(store().GetString("Data")).worldDatas, complete);
        if (stored) {
            EXPECT_EQ(store().GetString("Data_corrupt_backup"), *stored);
        }
        engine::Object::Destroy(catalogue->object());
        runner().Step();
    }
}

TEST_F(ProgressTest, ResetToDefaultReplacesAndWritesTheRecordWithoutAddingWorlds) {
    PlaceCatalogue({World(0), World(1)});
    // This first use appends worlds 0 and 1, so the empty list after the reset shows that they
    // were really dropped.
    DataManager::Instance().numberOfHint = 9;
    DataManager::ResetToDefault();
    EXPECT_EQ(DataManager::Instance().numberOfHint, 0);
    // The reset leaves a record in place, so this Instance call is not a first use and does not go
    // through the catalogue again.
    EXPECT_TRUE(DataManager::Instance().worldDatas.empty());
    EXPECT_EQ(store().GetString("Data"), NEW_RECORD);
}

TEST_F(ProgressTest, ARestartStartsFromAFirstUseOfTheRecord) {
    PlaceCatalogue({World(0)});
    DataManager::Instance().selectedLevelIndex = 3;  // changed in memory, never saved
    EXPECT_TRUE(DataManager::HasInstance());

    Restart();
    // HasInstance asks without creating a record, so it must come before the Instance call below.
    EXPECT_FALSE(DataManager::HasInstance());
    PlaceCatalogue({World(0)});
    // The file still holds the new record written at the first use, with index 0; the 3 lived in
    // memory and went with the first run.
    EXPECT_EQ(DataManager::Instance().selectedLevelIndex, 0);
}

}  // namespace
}  // namespace hexfill::test
