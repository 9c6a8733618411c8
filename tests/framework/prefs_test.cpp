// The small saved values: the wrapper's own road to the store, every key with its default, and the
// typed stored value with its listeners.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/c_prefs.h"
#include "framework/c_utils.h"
#include "framework/common_utils.h"
#include "framework/game_state.h"
#include "framework/level_controller.h"
#include "framework/play_test_support.h"
#include "framework/prefs_obfuscation.h"
#include "framework/stored_value.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/statics.h"

namespace hexfill::test {
namespace {

// Exercises saved values along two roads to the same store: directly through store(), and through
// the CPrefs wrapper, which scrambles keys and values on the way. CommonUtils, CUtils,
// LevelController and StoredValue are checked against the wrapper, so a value written by a helper
// must be found by CPrefs under its expected key. Each test gets a fresh store from the fixture,
// so a first read shows the default. The last tests turn to state held in memory: the game's
// statics after a reset and the handle of the level maker.
class PrefsTest : public StoreAndEngineTest {
  protected:
    // Every key and text value as it lies in the file, read with SQLite itself after a flush.
    std::vector<std::string> RawRows() {
        // RawRows opens a second connection, which sees only what has been committed; a write
        // still pending in the store would be missing from the rows.
        store().Flush();
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(StorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs", -1, &stmt, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int col = 0; col < 2; ++col) {
                    // SQLite owns this text and may free it at the next step or finalize, so it is
                    // copied into the vector at once. A NULL column gives a null pointer and is
                    // stored as an empty string.
                    const unsigned char* text = sqlite3_column_text(stmt, col);
                    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
                }
        // The statement goes before the connection, because sqlite3_close refuses to close while
        // one is open. If the prepare failed, stmt is still null and finalize does nothing.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }
};

TEST_F(PrefsTest, WrapperAndDirectRoadsNameDifferentEntries) {
    CPrefs::SetInt("GamePlayed", 3);
    CPrefs::SetString("level_data_1_2", "secret placement");
    EXPECT_FALSE(store().HasKey("GamePlayed"));
    EXPECT_EQ(store().GetInt("GamePlayed", -1), -1);
    EXPECT_FALSE(store().HasKey("level_data_1_2"));

    // The same check in the other direction: direct entries are invisible to the wrapper, which
    // answers with the caller's 5 instead of the stored 9.
    store().SetInt("hint", 9);
    store().SetString("Data", "{}");
    EXPECT_FALSE(CPrefs::HasKey("hint"));
    EXPECT_EQ(CPrefs::GetInt("hint", 5), 5);
    EXPECT_EQ(CPrefs::GetString("Data"), "");

    EXPECT_EQ(CPrefs::GetInt("GamePlayed"), 3);
    EXPECT_EQ(CPrefs::GetString("level_data_1_2"), "secret placement");
    EXPECT_EQ(store().GetInt("hint"), 9);

    // Neither the wrapper's keys nor its values are readable in the file.
    for (const std::string& raw : RawRows()) {
        // The rows include the direct entries hint and Data too, so the search is for words that
        // only the wrapper was given.
        EXPECT_EQ(raw.find("GamePlayed"), std::string::npos) << raw;
        EXPECT_EQ(raw.find("level_data"), std::string::npos) << raw;
        EXPECT_EQ(raw.find("secret"), std::string::npos) << raw;
    }
}

TEST_F(PrefsTest, ScramblingIsReversibleForAnyBytesAndDependsOnTheKey) {
    std::string everyByte;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop. The bytes include zero, so the text must be handled by length, not as a C string.
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    for (const std::string& text : {std::string(), std::string("sound_enabled"), everyByte}) {
        EXPECT_EQ(UnscrambleKey(ScrambleKey(text)), text);
        EXPECT_EQ(UnscrambleValue("k", ScrambleValue("k", text)), text);
    }
    // The key takes part in scrambling the value: the same i1 under two keys that differ in one
    // digit must not look alike.
    EXPECT_NE(ScrambleValue("num_move_1_1", "i1"), ScrambleValue("num_move_1_2", "i1"));
    EXPECT_FALSE(UnscrambleKey("sound_enabled").has_value()) << "a plain key is never a scrambled one";
    EXPECT_FALSE(UnscrambleValue("k", "zz").has_value());
}

TEST_F(PrefsTest, EachKindReadsBackAndAnotherKindReadsAsAbsent) {
    CPrefs::SetInt("i", -7);
    CPrefs::SetString("s", "text with \"quotes\"; DROP TABLE prefs;");
    // Widened to double, 0.1f is about 0.10000000149. Reading this key as exactly 0.1 further down
    // therefore works only if the short decimal text was stored, not the widened number.
    CPrefs::SetFloat("f", 0.1f);
    CPrefs::SetDouble("d", 1.0 / 3.0);
    EXPECT_EQ(CPrefs::GetInt("i"), -7);
    EXPECT_EQ(CPrefs::GetString("s"), "text with \"quotes\"; DROP TABLE prefs;");
    EXPECT_EQ(CPrefs::GetFloat("f"), 0.1f);
    EXPECT_EQ(CPrefs::GetDouble("d"), 1.0 / 3.0);
    // Float and double share the decimal text.
    EXPECT_EQ(CPrefs::GetDouble("f"), 0.1);
    EXPECT_EQ(CPrefs::GetFloat("d"), static_cast<float>(1.0 / 3.0));

    // A value of another kind is neither converted nor an error: the caller's default comes back,
    // so the 0.1 under f reads as 42 and not as 0.
    EXPECT_EQ(CPrefs::GetInt("s", 42), 42);
    EXPECT_EQ(CPrefs::GetInt("f", 42), 42);
    EXPECT_EQ(CPrefs::GetString("i", "none"), "none");
    EXPECT_EQ(CPrefs::GetFloat("i", 2.5f), 2.5f);
    EXPECT_EQ(CPrefs::GetString("absent"), "");
    EXPECT_FALSE(CPrefs::HasKey("absent"));
    EXPECT_FALSE(store().HasKey("absent")) << "reading never writes";
}

TEST_F(PrefsTest, GetBoolIsTrueOnlyForOne) {
    struct Case {
        const char* what;
        std::function<void()> write;
        // Reading with both defaults separates absent from stored: only an absent key lets the
        // default through, while a stored 2 or the text 1 gives false even when the default is
        // true.
        bool ifDefaultTrue, ifDefaultFalse;
    };
    const std::vector<Case> cases = {
        {"absent", [] {}, true, false},
        {"1", [] { CPrefs::SetInt("b", 1); }, true, true},
        {"0", [] { CPrefs::SetInt("b", 0); }, false, false},
        {"2", [] { CPrefs::SetInt("b", 2); }, false, false},
        {"-1", [] { CPrefs::SetInt("b", -1); }, false, false},
        {"SetBool(true)", [] { CPrefs::SetBool("b", true); }, true, true},
        {"SetBool(false)", [] { CPrefs::SetBool("b", false); }, false, false},
        {"a text", [] { CPrefs::SetString("b", "1"); }, false, false},
    };
    for (const Case& c : cases) {
        // Removes the previous case's value, which may be of another kind, so the result does not
        // depend on the order of the table.
        CPrefs::DeleteKey("b");
        c.write();
        EXPECT_EQ(CPrefs::GetBool("b", true), c.ifDefaultTrue) << c.what;
        EXPECT_EQ(CPrefs::GetBool("b", false), c.ifDefaultFalse) << c.what;
    }
}

// Each saved value of the game: its default before anything is written, and the wrapper key a write
// lands on.
TEST_F(PrefsTest, EveryKeyHasItsDefaultAndItsName) {
    struct Case {
        const char* key;
        std::function<int32_t()> read;  // bools and texts read as numbers here
        int32_t defaultValue;
        std::function<void()> write;
        int32_t written;
    };
    // The cases share one store and run in order. num_hint becomes 11 before hint is first read,
    // and hint must still give 5, so the two are separate entries. Level data is compared by
    // length, hence 3 for the text 0,0.
    const std::vector<Case> cases = {
        {"level_data_3_7", [] { return int32_t(CommonUtils::GetLevelData(3, 7).size()); }, 0,
         [] { CommonUtils::SetLevelData(3, 7, "0,0"); }, 3},
        {"num_move_2_5", [] { return CommonUtils::GetNumMoves(2, 5); }, 0,
         [] { CommonUtils::IncreaseNumMoves(2, 5); }, 1},
        {"received_gift_0_4", [] { return int32_t(CommonUtils::IsGiftReceived(0, 4)); }, 0,
         [] { CommonUtils::ReceiveGift(0, 4); }, 1},
        {"num_hint", [] { return CommonUtils::GetNumHint(); }, 5, [] { CommonUtils::SetNumHint(11); }, 11},
        {"hint", [] { return GameState::hint.GetValue(); }, 5, [] { GameState::hint.SetValue(2); }, 2},
        {"unlocked_level_world_1", [] { return LevelController::GetUnlockLevel(1); }, 1,
         [] { LevelController::SetUnlockLevel(1, 12); }, 12},
        {"current_level", [] { return LevelController::GetCurrentLevel(); }, 1,
         [] { LevelController::SetCurrentLevel(8); }, 8},
        {"numof_enter_scene_Play", [] { return CUtils::GetNumofEnterScene("Play"); }, 0,
         [] { CUtils::IncreaseNumofEnterScene("Play"); }, 1},
    };
    for (const Case& c : cases) {
        // The default must be read before the write, and the key checked between them; after the
        // write neither could be observed.
        EXPECT_EQ(c.read(), c.defaultValue) << c.key;
        EXPECT_FALSE(CPrefs::HasKey(c.key)) << c.key << ": reading wrote the default";
        c.write();
        EXPECT_TRUE(CPrefs::HasKey(c.key)) << c.key;
        EXPECT_FALSE(store().HasKey(c.key)) << c.key << " went the direct road";
        EXPECT_EQ(c.read(), c.written) << c.key;
    }
    EXPECT_EQ(CPrefs::GetString("level_data_3_7"), "0,0");
    EXPECT_EQ(LevelController::GetUnlockLevel(2), 1) << "another world is untouched";
}

TEST_F(PrefsTest, IncreaseNumMovesCountsUpFromAnAbsentKey) {
    CommonUtils::IncreaseNumMoves(1, 4);
    // The fallback of -1 tells an absent key from a stored count, so 1 proves that the increase
    // began at 0 and was written.
    EXPECT_EQ(CPrefs::GetInt("num_move_1_4", -1), 1);
    CommonUtils::IncreaseNumMoves(1, 4);
    CommonUtils::IncreaseNumMoves(1, 4);
    EXPECT_EQ(CommonUtils::GetNumMoves(1, 4), 3);
    // World and level are not interchangeable: this reads num_move_4_1, which nothing has written.
    EXPECT_EQ(CommonUtils::GetNumMoves(4, 1), 0);
    EXPECT_EQ(CUtils::IncreaseNumofEnterScene("World"), 1);
    EXPECT_EQ(CUtils::IncreaseNumofEnterScene("World"), 2);
}

TEST_F(PrefsTest, ChangeValueTellsTheListenersAndSetValueDoesNot) {
    int heard = 0;
    const engine::ListenerId id = GameState::hint.onValueChanged.AddListener([&heard] { ++heard; });

    // Nothing is stored yet, so the change is added to the default: 5 + 3 = 8, and the sum is
    // written under the wrapper's key.
    GameState::hint.ChangeValue(3);
    EXPECT_EQ(CPrefs::GetInt("hint"), 8);
    EXPECT_EQ(heard, 1);

    GameState::hint.SetValue(1);
    EXPECT_EQ(GameState::hint.GetValue(), 1);
    EXPECT_EQ(heard, 1);

    // The handler refers to a local of this test while hint is static, so it is removed before the
    // test ends. The next change still takes the value from 1 to 0, but heard stays at 1.
    GameState::hint.onValueChanged.RemoveListener(id);
    GameState::hint.ChangeValue(-1);
    EXPECT_EQ(GameState::hint.GetValue(), 0);
    EXPECT_EQ(heard, 1);

    // The amounts are exact in binary, so 0.5 + 0.25 and 1.5 + 2.25 can be compared without a
    // tolerance.
    StoredValue<float> volume("volume", 0.5f);
    volume.ChangeValue(0.25f);
    EXPECT_EQ(CPrefs::GetFloat("volume"), 0.75f);
    StoredValue<double> seconds("seconds", 1.5);
    seconds.ChangeValue(2.25);
    EXPECT_EQ(seconds.GetValue(), 3.75);
}

TEST_F(PrefsTest, GameStateStartsFreshAfterAReset) {
    GameState::chosenWorld = 3;
    GameState::chosenLevel = 17;
    GameState::canPlay = false;
    // An empty handler is enough: it makes the listener list non-empty, so the reset has something
    // to clear.
    GameState::hint.onValueChanged.AddListener([] {});
    engine::Statics::ResetAll();
    EXPECT_EQ(GameState::chosenWorld, 1);
    EXPECT_EQ(GameState::chosenLevel, 1);
    EXPECT_TRUE(GameState::canPlay);
    EXPECT_TRUE(GameState::hint.onValueChanged.empty());
    // The reset must leave hint with its key, or later reads and writes would go to another entry.
    EXPECT_EQ(GameState::hint.key, "hint");
}

TEST_F(PrefsTest, MakingLevelLastsAsLongAsTheMakerController) {
    class MakerController : public engine::Component {};
    EXPECT_FALSE(CommonUtils::IsMakingLevel());
    engine::Object* maker = engine::Object::Create("Maker");
    // A handle is registered rather than a pointer, so the question can still be asked after the
    // component is gone.
    CommonUtils::SetLevelMaker(maker->AddComponent<MakerController>()->handle());
    EXPECT_TRUE(CommonUtils::IsMakingLevel());
    engine::Object::Destroy(maker);
    // Nothing unregisters the maker by hand; one frame after Destroy, the stored handle alone must
    // show that its component no longer exists.
    runner().Step();
    EXPECT_FALSE(CommonUtils::IsMakingLevel());
}

}  // namespace
}  // namespace hexfill::test
