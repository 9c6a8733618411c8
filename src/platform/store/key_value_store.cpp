#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/number_text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One row per key. `kind` names the value's kind, so that a float and a double of the same text, or
// an int and a string, never pass for each other. Keys and texts are stored as blobs: byte-exact,
// compared bytewise, embedded zero bytes included.
constexpr const char* CREATE_TABLE_SQL =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key BLOB PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL,"
    " value NOT NULL"
    ") WITHOUT ROWID";

constexpr std::string_view KIND_INT = "int";
constexpr std::string_view KIND_FLOAT = "float";
constexpr std::string_view KIND_DOUBLE = "double";
constexpr std::string_view KIND_STRING = "string";

// How long a write waits for another process that holds the file (a second copy of the game).
constexpr int BUSY_TIMEOUT_MS = 2000;

std::string ErrorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Result codes that mean "this file is not a usable store", as opposed to "the store cannot be
// reached right now" (locked, disk full, out of memory), which must not cost the player the file.
bool MeansBadFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_IOERR ||
           primary == SQLITE_FORMAT;
}

// The problem found in a file, or why the file could not be reached at all.
struct OpenFailure {
    bool badFile;
    std::string problem;
};

// A prepared statement that is reset and unbound whenever a use of it ends, so that bound texts
// never outlive the call that bound them.
class Statement {
  public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            std::string message = ErrorText(db);
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw StoreError(message);
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
    Statement& operator=(Statement&& other) noexcept {
        std::swap(stmt_, other.stmt_);
        return *this;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

class StatementUse {
  public:
    explicit StatementUse(const Statement& statement) : stmt_(statement.get()) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    // Bound without a copy: the use resets and unbinds before the caller's bytes go away.
    int BindBytes(int index, std::string_view bytes) {
        static const char EMPTY = 0;
        const char* data = bytes.empty() ? &EMPTY : bytes.data();
        return sqlite3_bind_blob(stmt_, index, data, int(bytes.size()), nullptr);
    }
    int BindText(int index, std::string_view text) {
        return sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), nullptr);
    }
    int BindInt(int index, int32_t value) { return sqlite3_bind_int(stmt_, index, value); }
    int Step() { return sqlite3_step(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_;
};

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), size_t(size));
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* data = sqlite3_column_text(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    if (!data || size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(data), size_t(size));
}

// Floats and doubles are kept as their shortest decimal text that reads back to the same value, so
// the file stays readable and infinities and NaN survive (SQLite turns a NaN REAL into NULL). A text
// that is not such a number reads as absent.
template <typename T>
auto DecimalColumn() {
    return [](sqlite3_stmt* stmt, bool& ok) -> T {
        const std::optional<T> value = engine::TryParseNumber<T>(ColumnText(stmt, 1));
        ok = value.has_value();
        return value.value_or(T{});
    };
}

std::string UtcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

bool PathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A backup name no earlier backup uses: "<name>.bad-<UTC time>", then "-2", "-3", ... within the
// same second.
fs::path FreeBackupPath(const fs::path& file) {
    const std::string base = file.string() + ".bad-" + UtcTimestamp();
    auto taken = [](const std::string& candidate) {
        for (const char* sidecar : {"", "-journal", "-wal", "-shm"})
            if (PathExists(candidate + sidecar)) return true;
        return false;
    };
    if (!taken(base)) return base;
    for (int n = 2;; ++n) {
        std::string candidate = base + "-" + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace

struct KeyValueStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    Statement selectValue;
    Statement selectKey;
    Statement upsert;
    Statement deleteKey;
    Statement deleteAll;

    ~Impl() {
        // Statements first: a connection with live statements does not close.
        selectValue = Statement();
        selectKey = Statement();
        upsert = Statement();
        deleteKey = Statement();
        deleteAll = Statement();
        // Closing with a transaction still open rolls it back; the destructor of the store has
        // already tried to commit it.
        sqlite3_close(db);
    }

    std::optional<OpenFailure> TryOpen();

    [[noreturn]] void Fail(const std::string& what) const {
        throw StoreError("Preference store " + path + ": " + what + ": " + ErrorText(db));
    }

    // A failed write may make SQLite roll back the whole open transaction (disk full, I/O error);
    // the caller must then hear that the earlier writes since the last flush are gone too.
    [[noreturn]] void FailWrite(const std::string& what) const {
        const bool rolledBack = sqlite3_get_autocommit(db) != 0;
        throw StoreError("Preference store " + path + ": " + what + ": " + ErrorText(db) +
                         (rolledBack ? " (the writes since the last flush were rolled back)" : ""));
    }

    void Exec(const char* sql, const char* what) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(what);
    }

    void BeginWriteIfNeeded() {
        // IMMEDIATE takes the write lock now, so a second copy of the game fails here, before any
        // value of this batch is accepted, rather than at the commit.
        if (sqlite3_get_autocommit(db)) Exec("BEGIN IMMEDIATE", "cannot start a write");
    }

    template <typename BindValue>
    void Put(std::string_view key, std::string_view kind, BindValue bindValue) {
        BeginWriteIfNeeded();
        StatementUse use(upsert);
        if (use.BindBytes(1, key) != SQLITE_OK || use.BindText(2, kind) != SQLITE_OK ||
            bindValue(use) != SQLITE_OK || use.Step() != SQLITE_DONE)
            FailWrite("cannot write a value");
    }

    // Calls `read` with the row of `key` when it holds a value of `kind`.
    template <typename T, typename Read>
    std::optional<T> Get(std::string_view key, std::string_view kind, Read read) const {
        StatementUse use(selectValue);
        if (use.BindBytes(1, key) != SQLITE_OK) Fail("cannot read a value");
        const int rc = use.Step();
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) Fail("cannot read a value");
        if (ColumnText(use.get(), 0) != kind) return std::nullopt;
        bool ok = true;
        T value = read(use.get(), ok);
        if (!ok) return std::nullopt;
        return value;
    }
};

// Opens the file and checks that it is a store of ours, creating the table in a fresh database.
// Returns the problem instead of throwing, so that Open can tell a bad file from an unreachable one.
std::optional<OpenFailure> KeyValueStore::Impl::TryOpen() {
    Impl& impl = *this;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(impl.path.c_str(), &impl.db, flags, nullptr);
    if (rc != SQLITE_OK) return OpenFailure{false, "cannot open the file: " + ErrorText(impl.db)};
    sqlite3_extended_result_codes(impl.db, 1);
    // SQLite quietly falls back to reading only; preferences that cannot be saved must not look saved.
    if (sqlite3_db_readonly(impl.db, "main") == 1) return OpenFailure{false, "the file is read-only"};
    sqlite3_busy_timeout(impl.db, BUSY_TIMEOUT_MS);

    auto failure = [&](int code, const std::string& what) {
        switch (code & 0xff) {
            case SQLITE_NOTADB:
                return OpenFailure{true, "the file is not an SQLite database"};
            case SQLITE_CORRUPT:
                return OpenFailure{true, "the database is damaged (" + ErrorText(impl.db) + ")"};
            case SQLITE_IOERR:
                return OpenFailure{true, "the file cannot be read (" + ErrorText(impl.db) + ")"};
            default:
                return OpenFailure{MeansBadFile(code), what + ": " + ErrorText(impl.db)};
        }
    };

    // A rollback journal rather than WAL: the store is written rarely and by one process, and with a
    // journal the file at rest is one complete file, which is what a backup or a bad-file copy needs.
    // FULL sync makes a committed flush survive a power cut, not only a crash.
    rc = sqlite3_exec(impl.db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return failure(rc, "cannot read the file");

    // The whole check reads every page, which for a preference file is a few kilobytes; it catches
    // damage now, when the file can still be set aside, instead of in the middle of a game.
    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(impl.db, "PRAGMA quick_check", -1, &raw, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "cannot read the file");
        // The first few findings name the damage; the rest only make the log line long.
        constexpr int SHOWN_PROBLEMS = 3;
        std::string problems;
        int found = 0;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            // A row may hold several findings, one per text line.
            std::istringstream findings(ColumnText(raw, 0));
            for (std::string line; std::getline(findings, line);) {
                if (line.empty() || line == "ok" || line.rfind("*** ", 0) == 0) continue;
                if (found++ < SHOWN_PROBLEMS) problems += (problems.empty() ? "" : "; ") + line;
            }
        }
        const int stepRc = rc;
        sqlite3_finalize(raw);
        if (stepRc != SQLITE_DONE) return failure(stepRc, "cannot read the file");
        if (found > SHOWN_PROBLEMS) problems += "; and " + std::to_string(found - SHOWN_PROBLEMS) + " more";
        if (found > 0) return OpenFailure{true, "the database is damaged (" + problems + ")"};
    }

    // Shape: an empty database becomes a store; any other must hold our table, column for column.
    int tables = 0;
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(impl.db, "SELECT count(*) FROM sqlite_master", -1, &raw, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "cannot read the file");
        rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW) tables = sqlite3_column_int(raw, 0);
        sqlite3_finalize(raw);
        if (rc != SQLITE_ROW) return failure(rc, "cannot read the file");
    }
    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(impl.db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                                &raw, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "cannot read the file");
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            columns.push_back(ColumnText(raw, 0));
            if (columns.back() == "key") keyIsPrimary = sqlite3_column_int(raw, 1) == 1;
        }
        const int stepRc = rc;
        sqlite3_finalize(raw);
        if (stepRc != SQLITE_DONE) return failure(stepRc, "cannot read the file");
    }
    if (tables > 0) {
        if (columns.empty()) return OpenFailure{true, "the database has no table \"prefs\""};
        const std::vector<std::string> expected{"key", "kind", "value"};
        if (columns != expected || !keyIsPrimary)
            return OpenFailure{true, "the table \"prefs\" has another shape than a preference store's"};
    } else {
        rc = sqlite3_exec(impl.db, CREATE_TABLE_SQL, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "cannot create the table");
    }

    try {
        impl.selectValue = Statement(impl.db, "SELECT kind, value FROM prefs WHERE key = ?1");
        impl.selectKey = Statement(impl.db, "SELECT 1 FROM prefs WHERE key = ?1");
        impl.upsert =
            Statement(impl.db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
        impl.deleteKey = Statement(impl.db, "DELETE FROM prefs WHERE key = ?1");
        impl.deleteAll = Statement(impl.db, "DELETE FROM prefs");
    } catch (const StoreError& error) {
        return OpenFailure{false, std::string("cannot prepare the store: ") + error.what()};
    }
    return std::nullopt;
}

namespace {

// Renames the bad file (and any journal beside it, which belongs to it) to a fresh backup name.
fs::path MoveAside(const fs::path& file) {
    const fs::path backup = FreeBackupPath(file);
    for (const char* sidecar : {"", "-journal", "-wal", "-shm"}) {
        const fs::path from = file.string() + sidecar;
        if (!PathExists(from)) continue;
        std::error_code ec;
        fs::rename(from, backup.string() + sidecar, ec);
        if (ec)
            throw StoreError("Preference store " + file.string() +
                             ": cannot move the unusable file aside: " + ec.message());
    }
    return backup;
}

}  // namespace

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() {
    try {
        Flush();
    } catch (const std::exception& error) {
        Log::Error(std::string(error.what()) + " (unsaved preferences are lost)");
    }
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path) {
    if (path.empty()) throw StoreError("Preference store: no file name given");
    std::error_code ec;
    // Absolute, so that the log names the file fully and SQLite never reads it as a "file:" address.
    const fs::path file = fs::absolute(path, ec);
    if (ec) throw StoreError("Preference store " + path + ": " + ec.message());
    if (PathExists(file) && !fs::is_regular_file(file, ec))
        throw StoreError("Preference store " + file.string() + ": the path exists and is not a file");
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            throw StoreError("Preference store " + file.string() + ": cannot create the folder " +
                             file.parent_path().string() + ": " + ec.message());
    }

    auto impl = std::make_unique<Impl>();
    impl->path = file.string();
    std::optional<OpenFailure> failure = impl->TryOpen();
    if (failure && failure->badFile) {
        impl.reset();  // close it before it is renamed
        const fs::path backup = MoveAside(file);
        Log::Error("Preference store " + file.string() + " is not usable: " + failure->problem +
                   "; kept it as " + backup.string() + " and started a fresh store");
        impl = std::make_unique<Impl>();
        impl->path = file.string();
        failure = impl->TryOpen();
    }
    if (failure) throw StoreError("Preference store " + file.string() + ": " + failure->problem);
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

bool KeyValueStore::HasKey(std::string_view key) const {
    StatementUse use(impl_->selectKey);
    if (use.BindBytes(1, key) != SQLITE_OK) impl_->Fail("cannot read a value");
    const int rc = use.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->Fail("cannot read a value");
    return rc == SQLITE_ROW;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto read = [](sqlite3_stmt* stmt, bool& ok) -> int32_t {
        const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
        ok = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER && value >= std::numeric_limits<int32_t>::min() &&
             value <= std::numeric_limits<int32_t>::max();
        return int32_t(value);
    };
    return impl_->Get<int32_t>(key, KIND_INT, read).value_or(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    impl_->Put(key, KIND_INT, [value](StatementUse& use) { return use.BindInt(3, value); });
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    return impl_->Get<float>(key, KIND_FLOAT, DecimalColumn<float>()).value_or(defaultValue);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    const std::string text = engine::FormatNumber(value);
    impl_->Put(key, KIND_FLOAT, [&text](StatementUse& use) { return use.BindText(3, text); });
}

double KeyValueStore::GetDouble(std::string_view key, double defaultValue) const {
    return impl_->Get<double>(key, KIND_DOUBLE, DecimalColumn<double>()).value_or(defaultValue);
}

void KeyValueStore::SetDouble(std::string_view key, double value) {
    const std::string text = engine::FormatNumber(value);
    impl_->Put(key, KIND_DOUBLE, [&text](StatementUse& use) { return use.BindText(3, text); });
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto read = [](sqlite3_stmt* stmt, bool& ok) -> std::string {
        ok = sqlite3_column_type(stmt, 1) == SQLITE_BLOB;
        return ColumnBytes(stmt, 1);
    };
    std::optional<std::string> value = impl_->Get<std::string>(key, KIND_STRING, read);
    return value ? std::move(*value) : std::string(defaultValue);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    impl_->Put(key, KIND_STRING, [value](StatementUse& use) { return use.BindBytes(3, value); });
}

void KeyValueStore::DeleteKey(std::string_view key) {
    impl_->BeginWriteIfNeeded();
    StatementUse use(impl_->deleteKey);
    if (use.BindBytes(1, key) != SQLITE_OK || use.Step() != SQLITE_DONE)
        impl_->FailWrite("cannot delete a value");
}

void KeyValueStore::DeleteAll() {
    impl_->BeginWriteIfNeeded();
    StatementUse use(impl_->deleteAll);
    if (use.Step() != SQLITE_DONE) impl_->FailWrite("cannot delete the values");
}

void KeyValueStore::Flush() {
    if (!impl_ || !impl_->db || sqlite3_get_autocommit(impl_->db)) return;
    impl_->Exec("COMMIT", "cannot save");
}

const std::string& KeyValueStore::Path() const {
    return impl_->path;
}

namespace {

std::unique_ptr<KeyValueStore>& CurrentSlot() {
    // The log is touched first so that it outlives the slot: the store's destructor at exit may have to
    // report a failed save.
    static std::unique_ptr<KeyValueStore> slot = [] {
        (void)Log::Lines();
        return std::unique_ptr<KeyValueStore>();
    }();
    return slot;
}

}  // namespace

void KeyValueStore::SetCurrent(std::unique_ptr<KeyValueStore> store) {
    // The old store flushes and closes before the new one takes its place.
    CurrentSlot().reset();
    CurrentSlot() = std::move(store);
}

KeyValueStore& KeyValueStore::Current() {
    if (!CurrentSlot())
        throw StoreError(
            "Preference store: no store is open (the app opens one with KeyValueStore::SetCurrent)");
    return *CurrentSlot();
}

bool KeyValueStore::HasCurrent() {
    return CurrentSlot() != nullptr;
}

void KeyValueStore::ResetCurrent() {
    CurrentSlot().reset();
}

std::string ResolveDataDirectory(const std::string& platformDir) {
    const char* fromEnvironment = std::getenv("HEXFILL_DATA_DIR");
    if (fromEnvironment && *fromEnvironment) return fromEnvironment;
    return platformDir;
}

}  // namespace engine
