// What saving costs a frame: the store's own writes (each one committed at once under a write-ahead
// log with synchronous NORMAL), against the other ways a frame's writes could reach the file, each
// measured on a real file with SQLite itself: one transaction per frame that the end of the frame
// commits, and a commit per write with a rollback journal or with a full sync.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/engine/objects/log.h"
#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

// Writes per frame: a move count and the progress record make two; a busy frame has a few more.
constexpr int WRITES_PER_FRAME = 4;

fs::path FreshFile(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("hexfill-store-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / name;
    for (const char* sidecar : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + sidecar);
    return file;
}

void BM_StoreFrameOfWrites(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto store = engine::KeyValueStore::Open(FreshFile("store.db").string());
    int32_t n = 0;
    for (auto _ : state)
        for (int i = 0; i < WRITES_PER_FRAME; ++i) store->SetInt("num_move_1_" + std::to_string(i), ++n);
    state.SetItemsProcessed(state.iterations() * WRITES_PER_FRAME);
}
BENCHMARK(BM_StoreFrameOfWrites)->Unit(benchmark::kMicrosecond);

void BM_StoreFlush(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto store = engine::KeyValueStore::Open(FreshFile("flush.db").string());
    int32_t n = 0;
    for (auto _ : state) {
        store->SetInt("num_move_1_1", ++n);
        store->Flush();
    }
}
BENCHMARK(BM_StoreFlush)->Unit(benchmark::kMicrosecond);

// The same table, written with SQLite directly in one of the other ways.
struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    Raw(const fs::path& file, const char* setup) {
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK || Exec(setup) != SQLITE_OK ||
            Exec("CREATE TABLE prefs (key BLOB PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) "
                 "WITHOUT ROWID") != SQLITE_OK ||
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, 'int', ?2)", -1, &upsert,
                               nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Raw() {
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }
    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    void Put(const std::string& key, int value) {
        sqlite3_bind_blob(upsert, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert, 2, value);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    }
};

// arg 0: 0 = a commit per write, 1 = one transaction per frame.
void RawFrameOfWrites(benchmark::State& state, const char* file, const char* setup) {
    Raw raw(FreshFile(file), setup);
    const bool batched = state.range(0) == 1;
    int n = 0;
    for (auto _ : state) {
        if (batched) raw.Exec("BEGIN IMMEDIATE");
        for (int i = 0; i < WRITES_PER_FRAME; ++i) raw.Put("num_move_1_" + std::to_string(i), ++n);
        if (batched) raw.Exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * WRITES_PER_FRAME);
}

void BM_WalNormal(benchmark::State& state) {
    RawFrameOfWrites(state, "wal-normal.db", "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
}
void BM_WalFull(benchmark::State& state) {
    RawFrameOfWrites(state, "wal-full.db", "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
}
void BM_JournalFull(benchmark::State& state) {
    RawFrameOfWrites(state, "journal-full.db", "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
}
BENCHMARK(BM_WalNormal)->ArgName("batched")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalFull)->ArgName("batched")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JournalFull)->ArgName("batched")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
