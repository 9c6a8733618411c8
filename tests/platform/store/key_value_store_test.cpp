/*
 * Puts the key-value store through normal use, damaged files, failing disks, crashes and forbidden
 * places. Each fixture test gets its own folder with one database path; the store works on it,
 * while plain file reads and separate SQLite connections show what really reached the disk. Faults
 * come from three sources: files prepared by hand, a VFS inside this process, and a preloaded shim
 * around a separate probe program. Work that must die or give up root runs in a forked child,
 * which reports through its exit code or a pipe. The log is part of what is checked, so tests
 * clear it just before the step whose messages they count.
 */
#include "platform/store/key_value_store.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/objects/log.h"
#include "platform/store/failing_disk_vfs.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::Log;
using engine::LogLevel;
using engine::StoreError;

// A file that cannot be opened reads as an empty string, so callers that need real content assert
// its size.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Runs SQL on a database with SQLite itself, bypassing the store.
void RunSql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text is copied and the connection closed before the assertion, because a failing ASSERT
    // returns at once.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// How many rows another connection sees in the store's table: what is really on disk.
int RowsSeenFromOutside(const fs::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // -1 means the table could not be read, which keeps a missing table apart from an empty one.
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        rows = sqlite3_column_int(stmt, 0);
    // Finalizing a null statement is a no-op, so a failed prepare needs no branch of its own.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

template <typename T>
bool SameBits(T a, T b) {
    // Any NaN matches any other; the store is not asked to keep the sign or payload of a NaN.
    if (std::isnan(a) && std::isnan(b)) return true;
    // Bit for bit on purpose: -0.0 and 0.0 compare equal as values, but a store must give back which.
    return std::memcmp(&a, &b, sizeof(T)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterized tests contain '/', which would otherwise split the folder name
        // into nested folders.
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ = fs::temp_directory_path() / ("hexfill-store-" + name + "-" + std::to_string(getpid()));
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::Clear();
    }
    void TearDown() override {
        // A current store left by the test is let go while its folder still exists.
        KeyValueStore::ResetCurrent();
        fs::remove_all(dir_);
    }

    fs::path DbPath() const { return dir_ / "hexfill.db"; }
    std::unique_ptr<KeyValueStore> OpenStore() const { return KeyValueStore::Open(DbPath().string()); }

    // Finds the files set aside for the test's database by their name prefix. Journals beside them
    // are skipped, so the size of the result is the number of bad files kept. Sorted because a
    // directory is listed in no fixed order.
    std::vector<fs::path> Backups() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string file = entry.path().filename().string();
            // rfind with position 0 matches only at the start, so it works as a prefix test.
            if (file.rfind("hexfill.db.bad-", 0) == 0 && file.find("-journal") == std::string::npos)
                found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir_;
};

// The limits show whether a value passes through a narrower type on its way.
const std::vector<int32_t> INTS{
    0, 1, -1, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
// Holds values that text or a careless conversion would change: the negative zero, the smallest
// denormal, the infinities and NaN.
const std::vector<float> FLOATS{0.0f,
                                -0.0f,
                                0.1f,
                                -3.75f,
                                1.0f / 3.0f,
                                std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::lowest(),
                                std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN()};
const std::vector<double> DOUBLES{0.0,
                                  -0.0,
                                  0.1,
                                  1.0 / 3.0,
                                  -123456789.123456789,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
// The text with a zero byte is built with its length, 4 + 1 + 4 = 9; without it the string would
// end at "zero". The last one is far larger than a database page.
const std::vector<std::string> STRINGS{"",
                                       "hello",
                                       "{\"selectedWorldId\":0,\"worldDatas\":[]}",
                                       "Grüße, 世界 ✓",
                                       std::string("zero\0byte", 9),
                                       std::string(100000, 'x')};

// Keys are the kind and the index, such as "int_3"; ExpectEveryKind builds the same ones, so the
// two must change together.
void WriteEveryKind(KeyValueStore& store) {
    for (size_t i = 0; i < INTS.size(); ++i) store.SetInt("int_" + std::to_string(i), INTS[i]);
    for (size_t i = 0; i < FLOATS.size(); ++i) store.SetFloat("float_" + std::to_string(i), FLOATS[i]);
    for (size_t i = 0; i < DOUBLES.size(); ++i) store.SetDouble("double_" + std::to_string(i), DOUBLES[i]);
    for (size_t i = 0; i < STRINGS.size(); ++i) store.SetString("string_" + std::to_string(i), STRINGS[i]);
}

// The defaults 7, 7.0 and "default" occur in none of the lists, so a lost key cannot pass for a
// stored value.
void ExpectEveryKind(const KeyValueStore& store) {
    for (size_t i = 0; i < INTS.size(); ++i) EXPECT_EQ(store.GetInt("int_" + std::to_string(i), 7), INTS[i]);
    for (size_t i = 0; i < FLOATS.size(); ++i) {
        const float got = store.GetFloat("float_" + std::to_string(i), 7.0f);
        // Compared by bits because == would accept 0.0 for -0.0 and would refuse NaN for NaN.
        EXPECT_TRUE(SameBits(got, FLOATS[i])) << i << ": " << got << " != " << FLOATS[i];
    }
    for (size_t i = 0; i < DOUBLES.size(); ++i) {
        const double got = store.GetDouble("double_" + std::to_string(i), 7.0);
        EXPECT_TRUE(SameBits(got, DOUBLES[i])) << i << ": " << got << " != " << DOUBLES[i];
    }
    for (size_t i = 0; i < STRINGS.size(); ++i)
        EXPECT_EQ(store.GetString("string_" + std::to_string(i), "default"), STRINGS[i]) << i;
}

TEST_F(KeyValueStoreTest, EveryKindRoundTripsExactlyBeforeAndAfterReopening) {
    {
        auto store = OpenStore();
        WriteEveryKind(*store);
        ExpectEveryKind(*store);  // pending writes are visible to the store's own reads
        store->Flush();
    }
    // The first store is closed by the end of its scope, so these values can only come from the
    // file.
    auto reopened = OpenStore();
    ExpectEveryKind(*reopened);
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
}

// Each getter is asked with and without a default; without one the answer is 0 or an empty text.
TEST_F(KeyValueStoreTest, AbsentKeysGiveTheCallersDefaultAndReadingWritesNothing) {
    {
        auto store = OpenStore();
        EXPECT_EQ(store->GetInt("num_hint", 5), 5);
        EXPECT_EQ(store->GetInt("num_hint"), 0);
        EXPECT_EQ(store->GetFloat("volume", 0.5f), 0.5f);
        EXPECT_EQ(store->GetFloat("volume"), 0.0f);
        EXPECT_EQ(store->GetDouble("scale", 2.5), 2.5);
        EXPECT_EQ(store->GetString("Data"), "");
        EXPECT_EQ(store->GetString("Data", "{}"), "{}");
        EXPECT_FALSE(store->HasKey("num_hint"));
        EXPECT_FALSE(store->HasKey("Data"));
    }
    // 0 and not -1: the table was created, but no default was written into it.
    EXPECT_EQ(RowsSeenFromOutside(DbPath()), 0);
}

TEST_F(KeyValueStoreTest, AKeyOfAnotherKindReadsAsTheDefault) {
    auto store = OpenStore();
    store->SetInt("i", 1);
    store->SetFloat("f", 1.0f);
    store->SetDouble("d", 1.0);
    store->SetString("s", "1");
    // Each key is read through all four getters. Only the getter of its own kind may give the
    // stored 1; the others must give their default, here -9 or "none", without converting.
    for (const char* key : {"i", "f", "d", "s"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store->HasKey(key));
        const std::string k = key;
        EXPECT_EQ(store->GetInt(key, -9), k == "i" ? 1 : -9);
        EXPECT_EQ(store->GetFloat(key, -9.0f), k == "f" ? 1.0f : -9.0f);
        EXPECT_EQ(store->GetDouble(key, -9.0), k == "d" ? 1.0 : -9.0);
        EXPECT_EQ(store->GetString(key, "none"), k == "s" ? "1" : "none");
    }
    // Setting another kind replaces the value and its kind.
    store->SetString("i", "now a text");
    // The text took the place of the number, so the key now reads as absent for GetInt.
    EXPECT_EQ(store->GetInt("i", -9), -9);
    EXPECT_EQ(store->GetString("i"), "now a text");
}

// Opens the store three times, so that both kinds of removal are checked in memory and again from
// the file.
TEST_F(KeyValueStoreTest, DeleteKeyRemovesOneAndDeleteAllRemovesEverything) {
    {
        auto store = OpenStore();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetString("c", "three");
        store->DeleteKey("a");
        // Removing a key that was never set is accepted without an error.
        store->DeleteKey("never-set");
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetInt("b"), 2);
        store->Flush();
    }
    {
        auto store = OpenStore();
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetInt("b"), 2);
        EXPECT_EQ(store->GetString("c"), "three");
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("b"));
        store->SetInt("after", 1);  // the store goes on working after a clear
        store->Flush();
    }
    auto store = OpenStore();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("after"), 1);
    // Only "after" is left, written after the clear.
    EXPECT_EQ(RowsSeenFromOutside(DbPath()), 1);
}

TEST_F(KeyValueStoreTest, KeysAndTextsWithQuotesAndSqlRoundTrip) {
    // The two keys that begin with "nul" differ only behind their zero byte. Cut at that byte they
    // would become one key, and the second value would overwrite the first.
    const std::vector<std::string> keys{"it's",
                                        "\"quoted\"",
                                        "'; DROP TABLE prefs; --",
                                        "Robert'); DELETE FROM prefs WHERE ('1'='1",
                                        "%",
                                        "_",
                                        "a%b_c*?",
                                        "back\\slash",
                                        "",
                                        std::string("nul\0inside", 10),
                                        std::string("nul\0other", 9),
                                        "ключ"};
    {
        auto store = OpenStore();
        for (size_t i = 0; i < keys.size(); ++i) {
            store->SetInt(keys[i], int32_t(i) + 100);
            // The value also carries quotes and SQL, so both the key and the value have to be
            // bound and not pasted into a statement.
            store->SetString(keys[i] + "#text", keys[i] + "' OR 1=1 --");
        }
        store->Flush();
    }
    auto store = OpenStore();
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store->GetInt(keys[i], -1), int32_t(i) + 100);
        EXPECT_EQ(store->GetString(keys[i] + "#text"), keys[i] + "' OR 1=1 --");
    }
    // 12 keys with two rows each make 24; fewer would mean that two keys had been merged.
    EXPECT_EQ(RowsSeenFromOutside(DbPath()), int(keys.size() * 2));
    store->DeleteKey("%");
    EXPECT_TRUE(store->HasKey("a%b_c*?"));  // no pattern matching on keys
    EXPECT_FALSE(store->HasKey("%"));
}

TEST_F(KeyValueStoreTest, EveryWriteIsInTheFileWhenItsCallReturns) {
    auto store = OpenStore();
    store->SetInt("a", 1);
    // Counted by a second connection while the store is still open and before any Flush.
    EXPECT_EQ(RowsSeenFromOutside(DbPath()), 1);
    store->SetString("b", "two");
    store->SetDouble("c", 3.0);
    EXPECT_EQ(RowsSeenFromOutside(DbPath()), 3);
    store->DeleteKey("a");
    EXPECT_EQ(RowsSeenFromOutside(DbPath()), 2);
    store->Flush();
    // Flush has nothing left to write, so the count stays at 2.
    EXPECT_EQ(RowsSeenFromOutside(DbPath()), 2);
    store->DeleteAll();
    EXPECT_EQ(RowsSeenFromOutside(DbPath()), 0);
}

// Another connection stands for another program writing the file at the same moment: a write that
// cannot get the file raises StoreError and is not kept; nothing of ours holds the file between
// calls, so a reader never stops a write and the next write goes through.
TEST_F(KeyValueStoreTest, AWriteTheFileRefusesRaisesStoreErrorAndTheNextOneGoesThrough) {
    auto store = OpenStore();
    store->SetInt("a", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    auto exec = [other](const char* sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); };

    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first
    // statement.
    ASSERT_EQ(exec("BEGIN IMMEDIATE"), SQLITE_OK);  // the other program is writing
    try {
        store->SetInt("b", 2);
        // Reached only when SetInt returned normally. ADD_FAILURE records the failure and lets the
        // test go on to release the lock.
        ADD_FAILURE() << "no StoreError";
    } catch (const StoreError& error) {
        // The message has to name the file that could not be written.
        EXPECT_NE(std::string(error.what()).find(DbPath().string()), std::string::npos) << error.what();
    }
    // The refused value must not linger in memory either, or the caller would read back something
    // that was reported as failed.
    EXPECT_FALSE(store->HasKey("b"));
    ASSERT_EQ(exec("ROLLBACK"), SQLITE_OK);

    // BEGIN alone locks nothing; the SELECT starts the read, and the open transaction keeps it
    // until COMMIT.
    ASSERT_EQ(exec("BEGIN; SELECT count(*) FROM prefs"), SQLITE_OK);  // the other program is reading
    store->SetInt("b", 2);
    store->Flush();
    ASSERT_EQ(exec("COMMIT"), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_EQ(RowsSeenFromOutside(DbPath()), 2);
    EXPECT_EQ(OpenStore()->GetInt("b"), 2);
}

// A disk with no room, made by a VFS whose writes fail with SQLITE_FULL: writes neither throw nor
// vanish. They are read back for the run and reach the file with the first write or flush that finds
// room; what the disk never takes is reported at close.
TEST_F(KeyValueStoreTest, WritesADiskHasNoRoomForAreKeptUntilItHas) {
    // No read ever fails here; the object is used only for its writes.
    hexfill::test::FailingDiskVfs disk(0);
    {
        auto store = OpenStore();
        store->SetInt("moves", 1);
        store->SetString("gone", "x");
        disk.FailWrites(SQLITE_FULL);
        store->SetInt("moves", 2);
        store->SetString("Data", "{\"numberOfHint\":3}");
        // A deletion is held back like a value: the row is still in the file, yet the store must
        // already answer as if it were gone.
        store->DeleteKey("gone");
        EXPECT_EQ(store->HeldBackReason(), "the disk is full");
        EXPECT_EQ(store->GetInt("moves"), 2);
        EXPECT_EQ(store->GetString("Data"), "{\"numberOfHint\":3}");
        EXPECT_FALSE(store->HasKey("gone"));
        store->Flush();  // still full: nothing lost, nothing thrown
        // Three held-back writes and one flush together log a single error.
        EXPECT_EQ(Log::Texts(LogLevel::Error).size(), 1u) << "one line for the whole episode";

        disk.FailWrites(0);
        store->Flush();
        EXPECT_TRUE(store->HeldBackReason().empty());
        // "moves" and "Data"; the held-back deletion of "gone" has reached the file too.
        EXPECT_EQ(RowsSeenFromOutside(DbPath()), 2);

        disk.FailWrites(SQLITE_FULL);
        store->SetInt("never", 9);
        // Drops the line about this new episode, so that the one counted below can only come from
        // closing the store.
        Log::Clear();
    }
    EXPECT_EQ(Log::Texts(LogLevel::Error).size(), 1u) << "a value lost at close is reported";
    // Room is made before reopening, yet "never" must stay lost: it existed only in the closed
    // store.
    disk.FailWrites(0);
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("moves"), 2);
    EXPECT_EQ(store->GetString("Data"), "{\"numberOfHint\":3}");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_FALSE(store->HasKey("never"));
}

// The child process stands for the game: it writes and then dies without closing anything, as a
// crash or a killed app would. No destructor runs in it.
template <typename Work>
int RunAndCrash(Work work) {
    // The child inherits a copy of this process, so the work can use the fixture's members, but
    // nothing it changes in memory comes back.
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            code = work();
        } catch (...) {
            // Keeps an exception from running on into the test framework's code in the child, and
            // tells it from a normal 0.
            code = 99;
        }
        // _exit skips destructors of static objects and exit handlers, which a normal exit would
        // run.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 stands for a child that was ended by a signal and so has no exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Mixes an overwrite, a large value and a deletion, so that the state after the crash shows
// whether the last write of each key counts and not just whether something was saved.
TEST_F(KeyValueStoreTest, ACrashKeepsEveryWriteThatReturned) {
    const int code = RunAndCrash([this] {
        auto store = OpenStore();
        store->SetInt("a", 1);
        store->SetString("b", "first");
        store->SetInt("a", 2);
        store->SetString("c", std::string(100000, 'c'));  // many pages in one write
        store->DeleteKey("b");
        (void)store.release();  // crash: the store is never closed
        return 0;
    });
    ASSERT_EQ(code, 0);

    auto store = OpenStore();
    // Deleted just before the crash; its return would mean that the last call was lost.
    EXPECT_EQ(store->GetInt("a"), 2);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetString("c"), std::string(100000, 'c'));
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
    EXPECT_TRUE(Backups().empty());
}

// A file that is not a store, and what the error line must say about it.
struct BadFile {
    const char* name;
    // Creates the bad file at the given path, which does not exist yet.
    void (*make)(const fs::path& file);
    // A fragment that must occur somewhere in the error line, not the whole line.
    const char* problem;
};

void PlainText(const fs::path& file) {
    WriteBytes(file, "best score: 12\nthese are notes, not a database\n");
}

void GarbageAfterHeader(const fs::path& file) {
    // The length is given because the header ends in a zero byte, which a plain literal would
    // lose.
    std::string bytes("SQLite format 3\0", 16);
    // A fixed seed gives the same garbage in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 8192; ++i) bytes.push_back(char(random() & 0xff));
    WriteBytes(file, bytes);
}

// Fills a real store and cuts it to a third. The beginning survives, so the file still looks like
// a database while many of its pages are gone.
void TruncatedStore(const fs::path& file) {
    {
        auto store = KeyValueStore::Open(file.string());
        // 300 values of 1000 bytes need far more than the few pages a small store would have.
        for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(1000, 'v'));
    }
    // Read only after the store has been closed by the end of its scope.
    const std::string bytes = ReadBytes(file);
    WriteBytes(file, bytes.substr(0, bytes.size() / 3));
}

// The header of the table's first page wiped out: the file opens, but its pages no longer add up.
void DamagedPage(const fs::path& file) {
    {
        auto store = KeyValueStore::Open(file.string());
        for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(1000, 'v'));
    }
    std::string bytes = ReadBytes(file);
    // SQLite's default page size. The first page, with the file header and the schema, stays
    // whole; the damage starts at byte 4096, where the second page begins.
    const size_t pageSize = 4096;
    // Makes sure the wiped bytes lie inside the file and have other pages behind them.
    ASSERT_GT(bytes.size(), 3 * pageSize);
    std::fill_n(bytes.begin() + pageSize, 12, '\0');
    WriteBytes(file, bytes);
}

// An intact database of some other program: it opens and reads well, but has nothing the store
// knows.
void OtherSchema(const fs::path& file) {
    RunSql(file, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 3);");
}

// The table has the store's name but other columns, so looking for the name alone is not enough to
// recognize a store.
void PrefsOfAnotherShape(const fs::path& file) {
    RunSql(file, "CREATE TABLE prefs (name TEXT, value TEXT); INSERT INTO prefs VALUES ('a', 'b');");
}

// The right columns, but nothing keeps a key to one row.
void PrefsWithoutAPrimaryKey(const fs::path& file) {
    RunSql(file,
           "CREATE TABLE prefs (key BLOB NOT NULL, kind TEXT NOT NULL, value NOT NULL);"
           "INSERT INTO prefs VALUES (CAST('a' AS BLOB), 'int', 1);");
}

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

class KeyValueStoreBadFileTest : public KeyValueStoreTest, public ::testing::WithParamInterface<BadFile> {};

// Follows one bad file through the first open, where it is logged, set aside and replaced, and
// through a second open, which must find an ordinary store and log nothing.
TEST_P(KeyValueStoreBadFileTest, IsLoggedKeptAsABackupAndReplacedByAFreshStore) {
    GetParam().make(DbPath());
    // Taken before the store sees the file, to compare with the backup later.
    const std::string original = ReadBytes(DbPath());
    ASSERT_FALSE(original.empty());
    // Some makers open a store themselves; only messages from the open below may count.
    Log::Clear();

    {
        auto store = OpenStore();
        const std::vector<std::string> errors = Log::Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(DbPath().string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(GetParam().problem), std::string::npos) << errors[0];
        // The report stays on one line, even when the cause came with line breaks.
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];

        const std::vector<fs::path> backups = Backups();
        ASSERT_EQ(backups.size(), 1u);
        // The backup holds the bad file byte for byte, so nothing was repaired or cut on the way.
        EXPECT_EQ(ReadBytes(backups[0]), original);
        EXPECT_NE(errors[0].find(backups[0].string()), std::string::npos) << errors[0];

        // One of the bad files does hold a row with the key "a"; the fresh store must not have
        // taken it over.
        EXPECT_FALSE(store->HasKey("a"));
        store->SetInt("a", 5);
    }
    Log::Clear();
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("a"), 5);
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
    // Still one: the second open did not set the fresh store aside.
    EXPECT_EQ(Backups().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeyValueStoreBadFileTest,
    ::testing::Values(BadFile{"PlainText", PlainText, "not an SQLite database"},
                      BadFile{"GarbageAfterHeader", GarbageAfterHeader, "is not usable"},
                      BadFile{"TruncatedStore", TruncatedStore, "damaged"},
                      BadFile{"DamagedPage", DamagedPage, "damaged"},
                      BadFile{"OtherSchema", OtherSchema, "no table \"prefs\""},
                      BadFile{"PrefsOfAnotherShape", PrefsOfAnotherShape, "another shape"},
                      BadFile{"PrefsWithoutAPrimaryKey", PrefsWithoutAPrimaryKey, "another shape"}),
    [](const ::testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

// A locked file is not a damaged one: opening must fail with a reason, make no backup and keep the
// data for the time when the lock is gone.
TEST_F(KeyValueStoreTest, AFileAnotherProgramHoldsIsLeftAloneWithItsReason) {
    {
        auto store = OpenStore();
        store->SetInt("moves", 27);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // Held until the ROLLBACK below, so the open meets the lock however long it waits within the
    // call.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        OpenStore();
        ADD_FAILURE() << "opened a file another program holds";
    } catch (const StoreError& error) {
        // reason() is compared as a whole, unlike what(), which other tests search for the path.
        EXPECT_EQ(error.reason(), "another program is using the save file") << error.what();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(Backups().empty());
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
    // The value written before the lock is still there once the other program lets go.
    EXPECT_EQ(OpenStore()->GetInt("moves"), 27);
}

TEST_F(KeyValueStoreTest, ASecondBadFileNeverOverwritesTheFirstBackup) {
    WriteBytes(DbPath(), "first bad file");
    // The returned store is a temporary and closes at the end of the statement, which frees the
    // path for the next bad file.
    OpenStore();
    WriteBytes(DbPath(), "second bad file");
    OpenStore();  // most likely within the same second as the first
    const std::vector<fs::path> backups = Backups();
    ASSERT_EQ(backups.size(), 2u);
    std::vector<std::string> contents{ReadBytes(backups[0]), ReadBytes(backups[1])};
    // Which backup sorts first depends on its name, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

// Covers a file of zero bytes and a database without any table. Neither has anything to lose, so
// the store moves in with no error and no backup.
TEST_F(KeyValueStoreTest, AnEmptyFileOrAnEmptyDatabaseBecomesAStoreWithoutComplaint) {
    for (bool emptyDatabase : {false, true}) {
        SCOPED_TRACE(emptyDatabase);
        fs::remove(DbPath());
        if (emptyDatabase)
            RunSql(DbPath(), "PRAGMA user_version = 0");
        else
            WriteBytes(DbPath(), "");
        Log::Clear();
        // Closed at the end of the statement, so the next line reads the value from the file.
        OpenStore()->SetInt("a", 1);
        EXPECT_EQ(OpenStore()->GetInt("a"), 1);
        EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
        EXPECT_TRUE(Backups().empty());
    }
}

TEST_F(KeyValueStoreTest, AMissingFolderIsCreated) {
    // Neither "a" nor "b" exists, so more than one level of folders has to be made.
    const fs::path nested = dir_ / "a" / "b" / "hexfill.db";
    KeyValueStore::Open(nested.string())->SetInt("a", 1);
    EXPECT_EQ(KeyValueStore::Open(nested.string())->GetInt("a"), 1);
}

// Reads that fail with an I/O error, made to fail for real under SQLite by a VFS: an intact file must
// never be taken for a damaged one. A read that fails a few times is read again; one that goes on
// failing stops the store from opening and leaves the file exactly as it was.
struct ReadFault {
    const char* name;
    // Passed on to FailingDiskVfs, like the two other numbers here.
    int failures;        // negative: every time
    int64_t fromOffset;  // 0: from the first read on; past the first pages: in the middle of the check
    // Whether the store is expected to open in spite of the fault; if not, StoreError is expected.
    bool opens;
    int errorCode = 0;  // 0: SQLITE_IOERR_READ
};

void PrintTo(const ReadFault& fault, std::ostream* out) {
    *out << fault.name;
}

class KeyValueStoreReadFaultTest : public KeyValueStoreTest,
                                   public ::testing::WithParamInterface<ReadFault> {};

// Writes an intact store, opens it again under the fault and accepts one of two outcomes: it opens
// after rereading with all values, or it throws and the file is unchanged. In both cases no backup
// is made and no error logged.
TEST_P(KeyValueStoreReadFaultTest, NeverCostsTheFile) {
    {
        auto store = OpenStore();
        for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(1000, 'v'));
        store->SetInt("moves", 27);
    }
    const std::string before = ReadBytes(DbPath());
    // Makes sure the offset 32768 used by some cases lies well inside the file.
    ASSERT_GT(before.size(), 100000u);
    Log::Clear();
    {
        // Installed only now, so the faults hit the reopening and not the writing above. It goes
        // away at the end of this scope.
        hexfill::test::FailingDiskVfs vfs(GetParam().failures, GetParam().fromOffset, GetParam().errorCode);
        try {
            auto store = OpenStore();
            EXPECT_TRUE(GetParam().opens) << "opened although every read failed";
            EXPECT_EQ(store->GetInt("moves"), 27);
            EXPECT_EQ(store->GetString("key299"), std::string(1000, 'v'));
            // Opening must have noticed the fault and retried, not merely been lucky.
            EXPECT_TRUE(Log::Contains("reading it again"));
        } catch (const StoreError& error) {
            EXPECT_FALSE(GetParam().opens) << error.what();
            EXPECT_NE(std::string(error.what()).find(DbPath().string()), std::string::npos) << error.what();
            EXPECT_NE(error.reason().find("cannot be read"), std::string::npos) << error.reason();
            // ReadBytes does not go through SQLite, so the installed faults cannot affect this
            // comparison.
            EXPECT_EQ(ReadBytes(DbPath()), before);
        }
        // Guards against a case that passes only because no read came to the chosen offset.
        EXPECT_GT(vfs.failed(), 0) << "the fault was never met";
    }
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
    EXPECT_TRUE(Backups().empty());
    // The original VFS is back here, so this is a plain open of the same file.
    EXPECT_EQ(OpenStore()->GetInt("moves"), 27);
}

// An offset of 8 * 4096 = 32768 lets reads in the first eight pages succeed and makes a later one
// fail. A count of 2 then fails two such reads, and -1 all of them.
INSTANTIATE_TEST_SUITE_P(
    Faults, KeyValueStoreReadFaultTest,
    ::testing::Values(
        ReadFault{"OneFailedRead", 1, 0, true}, ReadFault{"TwoFailedReadsDuringTheCheck", 2, 8 * 4096, true},
        ReadFault{"ReadsThatKeepFailing", -1, 0, false},
        ReadFault{"ReadsThatKeepFailingDuringTheCheck", -1, 8 * 4096, false},
        ReadFault{"OneReadThatLooksLikeDamage", 1, 0, true, SQLITE_IOERR_CORRUPTFS},
        ReadFault{"TwoReadsThatLookLikeDamageDuringTheCheck", 2, 8 * 4096, true, SQLITE_IOERR_CORRUPTFS},
        // Newer SQLite hands an EIO on as "database disk image is malformed".
        ReadFault{"OneReadReportedAsMalformed", 1, 0, true, SQLITE_CORRUPT},
        ReadFault{"ThreeReadsReportedAsMalformedDuringTheCheck", 3, 8 * 4096, true, SQLITE_CORRUPT}),
    [](const ::testing::TestParamInfo<ReadFault>& param) { return std::string(param.param.name); });

// The same faults in a whole process of their own, made below SQLite by the preloaded shim: the
// system's read itself fails with EIO, which SQLite reports as a damaged file ("database disk image is
// malformed"). A file that reads well again on a fresh open is intact and must keep every row.
struct ShimFault {
    const char* name;
    // Comma-separated numbers in the form the shim expects, without spaces, because the list goes
    // unquoted into a shell command.
    const char* failingReads;  // which reads of hexfill.db fail, once each
};

void PrintTo(const ShimFault& fault, std::ostream* out) {
    *out << fault.name;
}

// What the probe prints for `keys` when it opens the store at `file` with `failingReads` failing.
std::string ProbeWithFailingReads(const fs::path& file, const std::string& failingReads,
                                  const std::string& keys) {
    // The variables stand in front of the program, so they apply to the probe and not to this
    // process. The shell splits the line, so the path and the keys must be free of spaces and
    // shell characters. The error stream is joined in because the callers also look for log
    // messages.
    const std::string command = std::string("LD_PRELOAD=") + HEXFILL_EIO_READ_SHIM +
                                " HEXFILL_EIO_FILE=hexfill.db HEXFILL_EIO_READS=" + failingReads + " " +
                                HEXFILL_STORE_PROBE + " " + file.string() + " " + keys + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "no process";
    std::string out;
    char buffer[4096];
    // Reads until the probe closes its end, adding only the bytes that each call delivered.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // The exit status is not used; callers judge the probe by its text alone.
    pclose(pipe);
    return out;
}

class KeyValueStoreShimFaultTest : public KeyValueStoreTest,
                                   public ::testing::WithParamInterface<ShimFault> {};

// Builds an intact store here, then lets the probe open it while the chosen reads fail. The
// printed value, the log text and the row count must together show that the file was read again
// and not replaced.
TEST_P(KeyValueStoreShimFaultTest, AReadThatFailsOnceKeepsEveryRow) {
    {
        auto store = OpenStore();
        for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(1000, 'v'));
        store->SetInt("moves", 27);
    }
    const std::string before = ReadBytes(DbPath());

    const std::string out = ProbeWithFailingReads(DbPath(), GetParam().failingReads, "moves");
    EXPECT_NE(out.find("27\n"), std::string::npos) << out;
    EXPECT_NE(out.find("reading it again"), std::string::npos) << "the fault was never met: " << out;
    // Neither giving up nor starting afresh is acceptable for a file that is intact.
    EXPECT_EQ(out.find("StoreError"), std::string::npos) << out;
    EXPECT_EQ(out.find("started a fresh store"), std::string::npos) << out;
    EXPECT_TRUE(Backups().empty());
    // 300 texts and "moves".
    EXPECT_EQ(RowsSeenFromOutside(DbPath()), 301);
    EXPECT_EQ(OpenStore()->GetInt("moves"), 27);
}

// The shim counts pread and pread64 calls on hexfill.db from 1 within the probe process, so
// "2,3,4" fails three reads in a row.
INSTANTIATE_TEST_SUITE_P(Faults, KeyValueStoreShimFaultTest,
                         ::testing::Values(ShimFault{"SecondRead", "2"}, ShimFault{"ThirdRead", "3"},
                                           ShimFault{"FourthRead", "4"},
                                           ShimFault{"SecondThirdAndFourthReads", "2,3,4"}),
                         [](const ::testing::TestParamInfo<ShimFault>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(KeyValueStoreTest, AFileDamagedOnEveryOpenIsStillSetAsideByAProcessOfItsOwn) {
    DamagedPage(DbPath());
    // With an empty list the shim fails no read, so the damage in the file itself is all the probe
    // meets. This is the counterpart to the tests above: rereading must not save a file that is
    // bad every time.
    const std::string out = ProbeWithFailingReads(DbPath(), "", "moves");
    EXPECT_NE(out.find("-1\n"), std::string::npos) << out;
    EXPECT_EQ(Backups().size(), 1u) << out;
}

// Runs `work` in a child process as an ordinary user, so that file permissions apply even when the
// tests run as root; returns what the child wrote.
std::string RunAsPlayer(const std::function<std::string()>& work) {
    int pipeFds[2];
    // Returned as text, so that the caller's comparison shows the cause.
    if (pipe(pipeFds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        std::string out;
        // Groups and group id go first: once setuid has given up root, the process may no longer
        // change them.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            out = "cannot leave root";
        else
            out = work();
        (void)!write(pipeFds[1], out.data(), out.size());
        // Ends the child here; otherwise it would go on running the tests as a second copy.
        _exit(0);
    }
    // The parent must close its writing end, or the read loop below would never see the end of the
    // data.
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    close(pipeFds[0]);
    // Waits only after the pipe is drained. A child with more output than the pipe holds would
    // block in write, and waiting first would then hang both.
    waitpid(pid, nullptr, 0);
    return out;
}

// A place where the store cannot be kept, and the words the player reads about it.
struct Unwritable {
    const char* name;
    // Runs in the test process with its full rights; only the opening is done as the ordinary
    // user.
    void (*arrange)(const fs::path& data);  // `data` is the folder meant to hold the store
    const char* storeIn;                    // the store's folder, under `data`
    // Compared as a whole with StoreError's reason().
    const char* reason;
};

// The store is a temporary that closes at the end of the statement, so permissions can be changed
// afterwards without an open connection.
void AStoreWithAValue(const fs::path& data) {
    fs::create_directories(data);
    KeyValueStore::Open((data / "hexfill.db").string())->SetInt("moves", 27);
}

void Chmod(const fs::path& path, fs::perms perms) {
    // Sets exactly the given bits, whatever the umask left when the file was created.
    fs::permissions(path, perms, fs::perm_options::replace);
}

// Each case blocks one thing and leaves the rest open, so that only one reason can be right.
// Permissions are taken away last, after the contents have been made.
const Unwritable UNWRITABLE[] = {
    {"ReadOnlyFolder",
     [](const fs::path& data) {
         fs::create_directories(data);
         // The folder can be listed and entered, but no file can be created in it.
         Chmod(data, fs::perms(0555));
     },
     "", "the data folder is read-only"},
    {"ReadOnlyFolderWithAStore",
     [](const fs::path& data) {
         AStoreWithAValue(data);
         // The file itself stays writable for everyone, so the reason has to name the folder.
         Chmod(data / "hexfill.db", fs::perms(0666));
         Chmod(data, fs::perms(0555));
     },
     "", "the data folder is read-only"},
    {"ReadOnlyStore",
     [](const fs::path& data) {
         AStoreWithAValue(data);
         Chmod(data / "hexfill.db", fs::perms(0444));
         // The folder is open to everyone, since the child may run under another user; only the
         // file is left to stop the store.
         Chmod(data, fs::perms(0777));
     },
     "", "the save file is read-only"},
    {"StoreThatMayNotBeOpened",
     [](const fs::path& data) {
         AStoreWithAValue(data);
         // Without read permission the file cannot even be opened, which calls for another reason
         // than a read-only one.
         Chmod(data / "hexfill.db", fs::perms(0));
         Chmod(data, fs::perms(0777));
     },
     "", "the save file may not be opened"},
    {"FolderWhereTheFileShouldBe", [](const fs::path& data) { fs::create_directories(data / "hexfill.db"); },
     "", "a folder stands where the save file should be"},
    {"FileWhereTheFolderShouldBe", [](const fs::path& data) { WriteBytes(data, "x"); }, "",
     "the data folder cannot be created"},
    {"FolderInAReadOnlyFolder",
     [](const fs::path& data) {
         fs::create_directories(data);
         // Here the missing folder "saves" would have to be created inside a folder that takes no
         // new entries.
         Chmod(data, fs::perms(0555));
     },
     "saves", "the data folder cannot be created"},
};

// For each place a child tries to open the store and sends back the reason, while the parent
// compares the file before and after. A place that refuses the store must come out of it without
// changed bytes or a backup.
TEST_F(KeyValueStoreTest, APlaceThatCannotHoldAStoreThrowsWithAReasonAndIsLeftAlone) {
    for (const Unwritable& place : UNWRITABLE) {
        SCOPED_TRACE(place.name);
        const fs::path data = dir_ / place.name;
        place.arrange(data);
        const fs::path store = data / place.storeIn / "hexfill.db";
        // False for a missing file and also for the folder that stands in its place, so there are
        // no bytes to compare then.
        const bool hadFile = fs::is_regular_file(store);
        const std::string before = hadFile ? ReadBytes(store) : "";

        const std::string outcome = RunAsPlayer([&] {
            try {
                KeyValueStore::Open(store.string());
                return std::string("opened");
            } catch (const StoreError& error) {
                // The reason goes on the first line and the full message after it; the parent
                // splits them at the first line break.
                return error.reason() + "\n" + error.what();
            }
        });
        // A plain "opened" has no line break, so it is kept whole and fails the comparison below.
        const std::string reason = outcome.substr(0, outcome.find('\n'));
        EXPECT_EQ(reason, place.reason) << outcome;
        EXPECT_NE(outcome.find(store.string()), std::string::npos) << outcome;
        if (hadFile) {
            EXPECT_EQ(ReadBytes(store), before);
        }
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
            EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos) << entry.path();
            // Gives the owner full rights again, so that TearDown can delete the read-only
            // folders.
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
}

// The fallback store has to behave like one on disk for every kind of value; only SavesToDisk, the
// reason and the empty path tell them apart.
TEST_F(KeyValueStoreTest, AStoreInMemoryWorksForTheRunAndSaysWhyItSavesNothing) {
    auto store = KeyValueStore::OpenInMemory("the data folder is read-only");
    EXPECT_FALSE(store->SavesToDisk());
    EXPECT_EQ(store->NotSavingReason(), "the data folder is read-only");
    EXPECT_TRUE(store->Path().empty());
    WriteEveryKind(*store);
    ExpectEveryKind(*store);
    store->Flush();
    store->DeleteAll();
    // One key stands for the rest: DeleteAll also has to work without a file.
    EXPECT_FALSE(store->HasKey("int_0"));

    auto onDisk = OpenStore();
    EXPECT_TRUE(onDisk->SavesToDisk());
    EXPECT_TRUE(onDisk->NotSavingReason().empty());
}

TEST_F(KeyValueStoreTest, TheCurrentStoreIsSetReplacedAndReset) {
    // Starts from no current store, whatever ran before in this process.
    KeyValueStore::ResetCurrent();
    EXPECT_FALSE(KeyValueStore::HasCurrent());
    // Asking for a current store that is not there throws instead of returning something unusable.
    EXPECT_THROW(KeyValueStore::Current(), StoreError);

    KeyValueStore::SetCurrent(OpenStore());
    ASSERT_TRUE(KeyValueStore::HasCurrent());
    KeyValueStore::Current().SetInt("a", 1);
    // The argument is evaluated first, so for a moment two stores have the same file open.
    KeyValueStore::SetCurrent(OpenStore());  // the first store flushes as it is replaced
    EXPECT_EQ(KeyValueStore::Current().GetInt("a"), 1);
    KeyValueStore::Current().SetInt("b", 2);
    KeyValueStore::ResetCurrent();
    EXPECT_THROW(KeyValueStore::Current(), StoreError);
    // The value set through the current store is in the file after the reset.
    EXPECT_EQ(OpenStore()->GetInt("b"), 2);
}

TEST(ResolveDataDirectoryTest, TheEnvironmentOverridesThePlatformFolderWhenSetAndNotEmpty) {
    const char* saved = std::getenv("HEXFILL_DATA_DIR");
    // Copied into a string, since the pointer from getenv may not survive the setenv calls below.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;

    unsetenv("HEXFILL_DATA_DIR");
    // The platform folder comes back unchanged, with its trailing slash.
    EXPECT_EQ(engine::ResolveDataDirectory("/home/p/.local/share/hexfill/"), "/home/p/.local/share/hexfill/");
    // Set but empty counts as not set.
    setenv("HEXFILL_DATA_DIR", "", 1);
    EXPECT_EQ(engine::ResolveDataDirectory("/platform"), "/platform");
    setenv("HEXFILL_DATA_DIR", "/tmp/elsewhere", 1);
    EXPECT_EQ(engine::ResolveDataDirectory("/platform"), "/tmp/elsewhere");

    // Puts back the earlier state, including not set at all. EXPECT does not return on failure, so
    // this also runs after a failed check.
    if (previous)
        setenv("HEXFILL_DATA_DIR", previous->c_str(), 1);
    else
        unsetenv("HEXFILL_DATA_DIR");
}

}  // namespace
