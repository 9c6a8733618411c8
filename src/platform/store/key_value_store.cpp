#include "platform/store/key_value_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/objects/log.h"
#include "platform/engine/values/number_text.h"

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

// How long a write waits for another program that is writing the file at the same moment. Every
// write of ours holds the lock only while it runs, so a short wait is plenty; a long one would
// freeze the game.
constexpr int BUSY_TIMEOUT_MS = 500;

// A read that fails with an I/O error is tried this many times in all, with these pauses between,
// before the store gives up on the file for this run (and leaves it alone).
constexpr int OPEN_ATTEMPTS = 4;
constexpr int RETRY_PAUSE_MS[OPEN_ATTEMPTS - 1] = {20, 80, 200};

std::string ErrorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Why a file could not be opened as a store, and what that means for the file:
//   BadFile    SQLite says it is not a database, or damaged, or it is a database of another shape:
//              it is moved aside and a fresh store takes its place;
//   Transient  an I/O error: the file may well be intact, so it is read again and never replaced;
//   Unusable   it cannot be reached, created or written (permissions, a read-only folder, a full
//              disk): the file is left as it is.
struct OpenFailure {
    enum class Kind { BadFile, Transient, Unusable };
    Kind kind;
    std::string problem;  // for the log
    std::string reason;   // for the player
};

bool Writable(const fs::path& path) {
    return access(path.c_str(), W_OK) == 0;
}

// The player's words for "cannot write": which of the folder and the file is to blame, when the
// system says so.
std::string CannotWriteReason(const fs::path& file) {
    std::error_code ec;
    if (!Writable(file.parent_path())) return "the data folder is read-only";
    if (fs::exists(file, ec) && !Writable(file)) return "the save file is read-only";
    return "the save file cannot be written";
}

std::string CannotOpenReason(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec))
        return Writable(file.parent_path()) ? "the save file cannot be created"
                                            : "the data folder is read-only";
    if (access(file.c_str(), R_OK | W_OK) != 0) return "the save file may not be opened";
    return "the save file cannot be opened";
}

// What a result code met while opening means for the file. `message` is SQLite's account of it; by
// default the connection's last error.
OpenFailure Classify(int rc, sqlite3* db, const std::string& what, const fs::path& file,
                     std::optional<std::string> message = std::nullopt) {
    const std::string text = message ? *message : ErrorText(db);
    const std::string detail = what + ": " + text;
    using Kind = OpenFailure::Kind;
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return {Kind::BadFile, "the file is not an SQLite database", {}};
        case SQLITE_CORRUPT:
            return {Kind::BadFile, "the database is damaged (" + text + ")", {}};
        case SQLITE_IOERR:
            // A write the disk has no room for (the shared-memory file grows at open, so a full disk
            // shows there first) is not a bad read: reading again would not help.
            if (rc == SQLITE_IOERR_SHMSIZE || (db && sqlite3_system_errno(db) == ENOSPC))
                return {Kind::Unusable, detail, "the disk is full"};
            if (db && sqlite3_system_errno(db) == EROFS)
                return {Kind::Unusable, detail, CannotWriteReason(file)};
            return {Kind::Transient, "the file cannot be read (" + text + ")",
                    "the save file cannot be read (a disk error)"};
        case SQLITE_READONLY:
            return {Kind::Unusable, detail, CannotWriteReason(file)};
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return {Kind::Unusable, detail, CannotOpenReason(file)};
        case SQLITE_FULL:
            return {Kind::Unusable, detail, "the disk is full"};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {Kind::Unusable, detail, "another program is using the save file"};
        default:
            return {Kind::Unusable, detail, "the save file cannot be used (" + text + ")"};
    }
}

// The result code a finding of the integrity check names ("... error code=266"), or 0.
int FindingErrorCode(const std::string& finding) {
    for (const char* marker : {"error code=", "error code "}) {
        const size_t at = finding.find(marker);
        if (at == std::string::npos) continue;
        const char* first = finding.data() + at + std::strlen(marker);
        int code = 0;
        auto [end, ec] = std::from_chars(first, finding.data() + finding.size(), code);
        if (ec == std::errc() && end != first) return code;
    }
    return 0;
}

// A prepared statement that is reset and unbound whenever a use of it ends, so that bound texts
// never outlive the call that bound them.
class Statement {
  public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            std::string message = ErrorText(db);
            *this = Statement();  // finalizes what a failed prepare may have left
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

    // For the checks at open, which tell failures apart by their result code: `rc` is the prepare's.
    static Statement TryPrepare(sqlite3* db, const char* sql, int& rc) {
        Statement statement;
        rc = sqlite3_prepare_v2(db, sql, -1, &statement.stmt_, nullptr);
        return statement;
    }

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
    int BindInt64(int index, int64_t value) { return sqlite3_bind_int64(stmt_, index, value); }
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

// One stored value as a row holds it: its kind, the SQLite type of its column and its content.
// Floats and doubles are kept as their shortest decimal text that reads back to the same value, so
// the file stays readable and infinities and NaN survive (SQLite turns a NaN REAL into NULL).
struct Value {
    std::string_view kind;
    int type = SQLITE_NULL;  // SQLITE_INTEGER, SQLITE_BLOB (texts) or SQLITE_TEXT (decimals)
    int64_t number = 0;
    std::string bytes;
};

// A value of `kind` read as T; nothing when it is of another kind or not such a number.
template <typename T>
std::optional<T> DecimalOf(const std::optional<Value>& value, std::string_view kind) {
    if (!value || value->kind != kind || value->type != SQLITE_TEXT) return std::nullopt;
    return engine::TryParseNumber<T>(value->bytes);
}

// The kind names as constants, so that a value kept in memory can point at them.
std::string_view KnownKind(const std::string& kind) {
    for (std::string_view known : {KIND_INT, KIND_FLOAT, KIND_DOUBLE, KIND_STRING})
        if (kind == known) return known;
    return {};
}

bool DiskFull(int rc) {
    return (rc & 0xff) == SQLITE_FULL;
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
    std::string path;             // empty for a store in memory
    std::string notSavingReason;  // set for a store in memory
    sqlite3* db = nullptr;
    Statement selectValue;
    Statement upsert;
    Statement deleteKey;
    Statement deleteAll;

    ~Impl() {
        if (!kept.empty() || keptDeleteAll) {
            try {
                if (!WriteKept())
                    Log::Error("Preference store " + Name() + ": the disk is still full; " +
                               std::to_string(kept.size()) + " value(s) kept in memory are lost");
            } catch (const StoreError& error) {
                Log::Error(error.what());
            }
        }
        // Statements first: a connection with live statements does not close.
        selectValue = Statement();
        upsert = Statement();
        deleteKey = Statement();
        deleteAll = Statement();
        // Every write is committed already; the last connection to close folds the write-ahead log
        // back into the file.
        sqlite3_close(db);
    }

    std::optional<OpenFailure> TryOpen();
    std::optional<OpenFailure> Prepare();
    static std::unique_ptr<Impl> OpenWithRetries(const fs::path& file, std::optional<OpenFailure>& failure);

    std::string Name() const { return path.empty() ? std::string("in memory") : path; }

    [[noreturn]] void Fail(const std::string& what) const {
        throw StoreError("Preference store " + Name() + ": " + what + ": " + ErrorText(db));
    }

    // Writes the disk would not take (it is full), newest last, kept for the run so that play goes
    // on, and written with the next write that goes through. An absent value is a deletion; after a
    // kept DeleteAll the file's own rows no longer count.
    std::map<std::string, std::optional<Value>, std::less<>> kept;
    bool keptDeleteAll = false;
    std::string heldBackReason;  // set while there are kept writes

    // One statement, one transaction: committed (or not at all) when Step returns. The result code
    // of the step; the error message stays the connection's until the next call.
    int Upsert(std::string_view key, const Value& value) {
        StatementUse use(upsert);
        int rc = use.BindBytes(1, key);
        if (rc == SQLITE_OK) rc = use.BindText(2, value.kind);
        if (rc == SQLITE_OK)
            rc = value.type == SQLITE_INTEGER ? use.BindInt64(3, value.number)
                 : value.type == SQLITE_BLOB  ? use.BindBytes(3, value.bytes)
                                              : use.BindText(3, value.bytes);
        return rc == SQLITE_OK ? use.Step() : rc;
    }
    int Delete(std::string_view key) {
        StatementUse use(deleteKey);
        const int rc = use.BindBytes(1, key);
        return rc == SQLITE_OK ? use.Step() : rc;
    }
    int DeleteEverything() {
        StatementUse use(deleteAll);
        return use.Step();
    }

    void Keep(std::string key, std::optional<Value> value) {
        kept[std::move(key)] = std::move(value);
        HoldBack();
    }
    void HoldBack() {
        if (!heldBackReason.empty()) return;
        heldBackReason = "the disk is full";
        Log::Error("Preference store " + Name() + ": " + ErrorText(db) +
                   "; keeping what the game saves in memory until the disk takes it");
    }

    // Writes what was kept, in one transaction. False while the disk is still full; a refusal for
    // another reason throws, and what was kept stays kept.
    bool WriteKept() {
        if (kept.empty() && !keptDeleteAll) return true;
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK && keptDeleteAll) rc = DeleteEverything();
        for (auto it = kept.begin(); it != kept.end() && (rc == SQLITE_OK || rc == SQLITE_DONE); ++it)
            rc = it->second ? Upsert(it->first, *it->second) : Delete(it->first);
        if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = ErrorText(db);
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (DiskFull(rc)) return false;
            throw StoreError("Preference store " + Name() +
                             ": cannot write the values kept in memory: " + message);
        }
        Log::Info("Preference store " + Name() + ": the disk can be written again; wrote the " +
                  std::to_string(kept.size()) + " value(s) kept in memory");
        kept.clear();
        keptDeleteAll = false;
        heldBackReason.clear();
        return true;
    }

    void Put(std::string_view key, Value value) {
        if (!WriteKept()) return Keep(std::string(key), std::move(value));
        const int rc = Upsert(key, value);
        if (rc == SQLITE_DONE) return;
        if (DiskFull(rc)) return Keep(std::string(key), std::move(value));
        Fail("cannot write a value");
    }

    // The value under `key`: what was kept for it, else the file's row.
    std::optional<Value> Find(std::string_view key) const {
        if (const auto it = kept.find(key); it != kept.end()) return it->second;
        if (keptDeleteAll) return std::nullopt;
        StatementUse use(selectValue);
        if (use.BindBytes(1, key) != SQLITE_OK) Fail("cannot read a value");
        const int rc = use.Step();
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) Fail("cannot read a value");
        Value value;
        value.kind = KnownKind(ColumnText(use.get(), 0));
        value.type = sqlite3_column_type(use.get(), 1);
        if (value.type == SQLITE_INTEGER)
            value.number = sqlite3_column_int64(use.get(), 1);
        else
            value.bytes = ColumnBytes(use.get(), 1);
        return value;
    }
};

// Opens the file and checks that it is a store of ours that can be written, creating the table in a
// fresh database. Returns the problem instead of throwing, so that Open can tell a bad file from a
// read that failed and from a file it may not write.
std::optional<OpenFailure> KeyValueStore::Impl::TryOpen() {
    const fs::path file = path;
    auto failure = [&](int code, const std::string& what) { return Classify(code, db, what, file); };

    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "cannot open the file");
    sqlite3_extended_result_codes(db, 1);
    // SQLite quietly falls back to reading only; preferences that cannot be saved must not look saved.
    if (sqlite3_db_readonly(db, "main") == 1)
        return OpenFailure{OpenFailure::Kind::Unusable, "the file is read-only", CannotWriteReason(file)};
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);

    // The whole check reads every page, which for a preference file is a few kilobytes; it catches
    // damage now, when the file can still be set aside, instead of in the middle of a game.
    {
        const Statement check = Statement::TryPrepare(db, "PRAGMA quick_check", rc);
        if (rc != SQLITE_OK) return failure(rc, "cannot read the file");
        StatementUse use(check);
        // The first few findings name the damage; the rest only make the log line long.
        constexpr int SHOWN_PROBLEMS = 3;
        std::string problems;
        int found = 0;
        int unreadable = 0;
        while ((rc = use.Step()) == SQLITE_ROW) {
            // A row may hold several findings, one per text line.
            std::istringstream findings(ColumnText(use.get(), 0));
            for (std::string line; std::getline(findings, line);) {
                if (line.empty() || line == "ok" || line.rfind("*** ", 0) == 0) continue;
                // A page the check could not read is reported as a finding, not as an error; when the
                // read failed for want of the disk or of memory, the page may be perfectly fine.
                const int code = FindingErrorCode(line);
                if (code != 0 && (code & 0xff) != SQLITE_CORRUPT && (code & 0xff) != SQLITE_NOTADB)
                    unreadable = code;
                if (found++ < SHOWN_PROBLEMS) problems += (problems.empty() ? "" : "; ") + line;
            }
        }
        if (rc != SQLITE_DONE) return failure(rc, "cannot read the file");
        if (unreadable != 0) return Classify(unreadable, nullptr, "cannot read the file", file, problems);
        if (found > SHOWN_PROBLEMS) problems += "; and " + std::to_string(found - SHOWN_PROBLEMS) + " more";
        if (found > 0)
            return OpenFailure{OpenFailure::Kind::BadFile, "the database is damaged (" + problems + ")", {}};
    }

    // Shape: an empty database becomes a store; any other must hold our table, column for column.
    int tables = 0;
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    {
        const Statement count = Statement::TryPrepare(db, "SELECT count(*) FROM sqlite_master", rc);
        if (rc != SQLITE_OK) return failure(rc, "cannot read the file");
        StatementUse use(count);
        if ((rc = use.Step()) != SQLITE_ROW) return failure(rc, "cannot read the file");
        tables = sqlite3_column_int(use.get(), 0);
    }
    {
        const Statement info =
            Statement::TryPrepare(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", rc);
        if (rc != SQLITE_OK) return failure(rc, "cannot read the file");
        StatementUse use(info);
        while ((rc = use.Step()) == SQLITE_ROW) {
            columns.push_back(ColumnText(use.get(), 0));
            if (columns.back() == "key") keyIsPrimary = sqlite3_column_int(use.get(), 1) == 1;
        }
        if (rc != SQLITE_DONE) return failure(rc, "cannot read the file");
    }
    if (tables > 0) {
        if (columns.empty())
            return OpenFailure{OpenFailure::Kind::BadFile, "the database has no table \"prefs\"", {}};
        const std::vector<std::string> expected{"key", "kind", "value"};
        if (columns != expected || !keyIsPrimary)
            return OpenFailure{OpenFailure::Kind::BadFile,
                               "the table \"prefs\" has another shape than a preference store's",
                               {}};
    }

    // A write-ahead log makes a commit one append to the log, so committing every write at once is
    // cheap. With synchronous NORMAL the log is synced at checkpoints, not at each commit: the end of
    // the process (a crash, a kill) loses nothing committed, and a power cut can lose only the commits
    // since the last checkpoint (Flush makes one), never the file's consistency.
    bool writeAheadLog = false;
    {
        const Statement mode = Statement::TryPrepare(db, "PRAGMA journal_mode=WAL", rc);
        if (rc != SQLITE_OK) return failure(rc, "cannot set up the file");
        StatementUse use(mode);
        if ((rc = use.Step()) != SQLITE_ROW) return failure(rc, "cannot set up the file");
        writeAheadLog = ColumnText(use.get(), 0) == "wal";
    }
    // Where the system offers no write-ahead log, the file keeps a rollback journal; then only a full
    // sync at each commit keeps a power cut from losing it.
    rc = sqlite3_exec(db, writeAheadLog ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "cannot set up the file");

    if (tables == 0) {
        rc = sqlite3_exec(db, CREATE_TABLE_SQL, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "cannot create the table");
    }

    // One real write, so that a folder or a file that cannot take the game's saves is found now and
    // not at the first save: the header's user version is written back unchanged.
    {
        int version = 0;
        {
            const Statement read = Statement::TryPrepare(db, "PRAGMA user_version", rc);
            if (rc != SQLITE_OK) return failure(rc, "cannot read the file");
            StatementUse use(read);
            if ((rc = use.Step()) != SQLITE_ROW) return failure(rc, "cannot read the file");
            version = sqlite3_column_int(use.get(), 0);
        }
        const std::string probe = "PRAGMA user_version=" + std::to_string(version);
        rc = sqlite3_exec(db, probe.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "cannot write the file");
    }
    return Prepare();
}

std::optional<OpenFailure> KeyValueStore::Impl::Prepare() {
    try {
        selectValue = Statement(db, "SELECT kind, value FROM prefs WHERE key = ?1");
        upsert = Statement(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
        deleteKey = Statement(db, "DELETE FROM prefs WHERE key = ?1");
        deleteAll = Statement(db, "DELETE FROM prefs");
    } catch (const StoreError& error) {
        return OpenFailure{OpenFailure::Kind::Unusable,
                           std::string("cannot prepare the store: ") + error.what(),
                           "the save file cannot be used"};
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
                                 ": cannot move the unusable file aside: " + ec.message(),
                             "the damaged save file cannot be moved aside");
    }
    return backup;
}

}  // namespace

// Opens the file, reading it again after an I/O error: a disk that hiccups once must not cost the
// player the file, nor the run its saves. A read that fails can also come back as damage ("database
// disk image is malformed"), so a file is called bad only when a second, fresh open finds the very
// same damage; anything else was the disk, not the file.
std::unique_ptr<KeyValueStore::Impl> KeyValueStore::Impl::OpenWithRetries(
    const fs::path& file, std::optional<OpenFailure>& failure) {
    std::unique_ptr<Impl> impl;
    std::optional<std::string> damageSeen;
    for (int attempt = 0;; ++attempt) {
        impl = std::make_unique<Impl>();
        impl->path = file.string();
        failure = impl->TryOpen();
        if (!failure || failure->kind == OpenFailure::Kind::Unusable) return impl;
        const bool bad = failure->kind == OpenFailure::Kind::BadFile;
        if (bad && damageSeen == failure->problem) return impl;
        if (attempt + 1 == OPEN_ATTEMPTS) {
            // Damage seen only once could still be the disk: the file is left alone for this run.
            if (bad)
                failure = OpenFailure{OpenFailure::Kind::Transient, failure->problem,
                                      "the save file cannot be read (a disk error)"};
            return impl;
        }
        damageSeen = bad ? std::optional<std::string>(failure->problem) : std::nullopt;
        impl.reset();  // closed before it is read again
        Log::Warning("Preference store " + file.string() + ": " + failure->problem +
                     (bad ? "; reading it again to be sure" : "; reading it again"));
        std::this_thread::sleep_for(std::chrono::milliseconds(RETRY_PAUSE_MS[attempt]));
    }
}

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path) {
    if (path.empty()) throw StoreError("Preference store: no file name given", "no save file was named");
    std::error_code ec;
    // Absolute, so that the log names the file fully and SQLite never reads it as a "file:" address.
    const fs::path file = fs::absolute(path, ec);
    if (ec)
        throw StoreError("Preference store " + path + ": " + ec.message(), "the save file cannot be found");
    if (PathExists(file) && !fs::is_regular_file(file, ec))
        throw StoreError("Preference store " + file.string() + ": the path exists and is not a file",
                         "a folder stands where the save file should be");
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            throw StoreError("Preference store " + file.string() + ": cannot create the folder " +
                                 file.parent_path().string() + ": " + ec.message(),
                             "the data folder cannot be created");
    }

    std::optional<OpenFailure> failure;
    std::unique_ptr<Impl> impl = Impl::OpenWithRetries(file, failure);
    if (failure && failure->kind == OpenFailure::Kind::BadFile) {
        impl.reset();  // close it before it is renamed
        const fs::path backup = MoveAside(file);
        Log::Error("Preference store " + file.string() + " is not usable: " + failure->problem +
                   "; kept it as " + backup.string() + " and started a fresh store");
        impl = Impl::OpenWithRetries(file, failure);
    }
    if (failure) {
        const std::string problem = failure->problem;
        const std::string reason = failure->reason.empty() ? "the save file cannot be used" : failure->reason;
        impl.reset();
        throw StoreError("Preference store " + file.string() + ": " + problem, reason);
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

namespace {

// An address SQLite reads as the file itself whatever its name holds.
std::string FileUri(const fs::path& file, const char* query) {
    static const char* HEX = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri.push_back(char(c));
        } else {
            uri.push_back('%');
            uri.push_back(HEX[c >> 4]);
            uri.push_back(HEX[c & 15]);
        }
    }
    return uri + query;
}

// Copies the rows of the store file at `file` into `into`, reading the file only: a folder that
// cannot be written cannot hold the log a normal reader makes, so the file is then read as it lies.
// How many rows came, or the problem.
std::variant<int, std::string> CopySavedRows(sqlite3* into, const fs::path& file) {
    std::string problem;
    for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
        sqlite3* saved = nullptr;
        int rc = sqlite3_open_v2(FileUri(file, query).c_str(), &saved, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
        int rows = 0;
        if (rc == SQLITE_OK) {
            int insertRc = SQLITE_OK;
            const Statement insert = Statement::TryPrepare(
                into, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", insertRc);
            const Statement select = Statement::TryPrepare(saved, "SELECT key, kind, value FROM prefs", rc);
            if (rc == SQLITE_OK && insertRc == SQLITE_OK) {
                sqlite3_exec(into, "BEGIN", nullptr, nullptr, nullptr);
                StatementUse from(select);
                while ((rc = from.Step()) == SQLITE_ROW) {
                    StatementUse to(insert);
                    for (int column = 0; column < 3; ++column)
                        sqlite3_bind_value(to.get(), column + 1, sqlite3_column_value(from.get(), column));
                    if (to.Step() != SQLITE_DONE) break;
                    ++rows;
                }
                sqlite3_exec(into, rc == SQLITE_DONE ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
            }
            if (rc != SQLITE_DONE) problem = insertRc == SQLITE_OK ? ErrorText(saved) : ErrorText(into);
        } else {
            problem = ErrorText(saved);
        }
        sqlite3_close(saved);
        if (rc == SQLITE_DONE) return rows;
    }
    return problem;
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory(const std::string& notSavingReason,
                                                           const std::string& savedFile) {
    auto impl = std::make_unique<Impl>();
    impl->notSavingReason = notSavingReason;
    if (sqlite3_open_v2(":memory:", &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(impl->db, CREATE_TABLE_SQL, nullptr, nullptr, nullptr) != SQLITE_OK)
        impl->Fail("cannot make a store in memory");
    sqlite3_extended_result_codes(impl->db, 1);
    if (std::optional<OpenFailure> failure = impl->Prepare()) throw StoreError(failure->problem);
    std::error_code ec;
    if (!savedFile.empty() && fs::is_regular_file(savedFile, ec)) {
        const std::variant<int, std::string> copied = CopySavedRows(impl->db, fs::absolute(savedFile, ec));
        if (const int* rows = std::get_if<int>(&copied))
            Log::Info("Preference store " + savedFile + ": read its " + std::to_string(*rows) +
                      " value(s); nothing of this run is saved");
        else
            Log::Warning("Preference store " + savedFile + ": cannot read the saved values either (" +
                         std::get<std::string>(copied) + "); this run starts from nothing");
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return impl_->Find(key).has_value();
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const std::optional<Value> value = impl_->Find(key);
    if (!value || value->kind != KIND_INT || value->type != SQLITE_INTEGER ||
        value->number < std::numeric_limits<int32_t>::min() ||
        value->number > std::numeric_limits<int32_t>::max())
        return defaultValue;
    return int32_t(value->number);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    impl_->Put(key, Value{KIND_INT, SQLITE_INTEGER, value, {}});
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    return DecimalOf<float>(impl_->Find(key), KIND_FLOAT).value_or(defaultValue);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    impl_->Put(key, Value{KIND_FLOAT, SQLITE_TEXT, 0, engine::FormatNumber(value)});
}

double KeyValueStore::GetDouble(std::string_view key, double defaultValue) const {
    return DecimalOf<double>(impl_->Find(key), KIND_DOUBLE).value_or(defaultValue);
}

void KeyValueStore::SetDouble(std::string_view key, double value) {
    impl_->Put(key, Value{KIND_DOUBLE, SQLITE_TEXT, 0, engine::FormatNumber(value)});
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::optional<Value> value = impl_->Find(key);
    if (!value || value->kind != KIND_STRING || value->type != SQLITE_BLOB) return std::string(defaultValue);
    return std::move(value->bytes);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    impl_->Put(key, Value{KIND_STRING, SQLITE_BLOB, 0, std::string(value)});
}

std::optional<KeyValueStore::AnyValue> KeyValueStore::GetAny(std::string_view key) const {
    const std::optional<Value> value = impl_->Find(key);
    if (!value) return std::nullopt;
    return AnyValue{std::string(value->kind),
                    value->type == SQLITE_INTEGER ? std::to_string(value->number) : value->bytes};
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (!impl_->WriteKept()) return impl_->Keep(std::string(key), std::nullopt);
    const int rc = impl_->Delete(key);
    if (rc == SQLITE_DONE) return;
    if (DiskFull(rc)) return impl_->Keep(std::string(key), std::nullopt);
    impl_->Fail("cannot delete a value");
}

void KeyValueStore::DeleteAll() {
    // Whatever was kept goes too: a clear of the save is a clear of everything.
    const int rc = impl_->DeleteEverything();
    if (rc == SQLITE_DONE) {
        impl_->kept.clear();
        impl_->keptDeleteAll = false;
        impl_->heldBackReason.clear();
        return;
    }
    if (!DiskFull(rc)) impl_->Fail("cannot delete the values");
    impl_->kept.clear();
    impl_->keptDeleteAll = true;
    impl_->HoldBack();
}

void KeyValueStore::Flush() {
    if (!impl_ || !impl_->db || impl_->path.empty()) return;
    if (!impl_->WriteKept()) return;  // still full: what is kept stays kept, and play goes on
    // A checkpoint syncs the log, copies it into the file and syncs the file. Passive: it never waits
    // for a reader, and what a reader still holds is synced in the log all the same. Without a
    // write-ahead log this does nothing, and every commit was synced already.
    const int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A full disk leaves the commits in the log, synced at the next checkpoint that finds room.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && !DiskFull(rc)) impl_->Fail("cannot save");
}

const std::string& KeyValueStore::Path() const {
    return impl_->path;
}

bool KeyValueStore::SavesToDisk() const {
    return !impl_->path.empty();
}

const std::string& KeyValueStore::NotSavingReason() const {
    return impl_->notSavingReason;
}

const std::string& KeyValueStore::HeldBackReason() const {
    return impl_->heldBackReason;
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
