// Saving that survives a crash: a child process runs the game's saving (the real store, the real
// progress record and small values, frame after frame of the engine) and is killed with SIGKILL at
// random moments, many times over. After every kill the file must open, pass SQLite's integrity
// check, and hold every frame the child reported before it died.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "framework/common_utils.h"
#include "framework/data_manager.h"
#include "framework/save_crash_values.h"
#include "platform/engine/objects/log.h"
#include "platform/store/key_value_store.h"

namespace hexfill::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The child's output up to its death, and how it died.
struct ChildRun {
    std::string output;
    bool killed = false;
};

ChildRun RunChildAndKill(const fs::path& store, std::chrono::microseconds after) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(HEXFILL_SAVE_CRASH_CHILD, HEXFILL_SAVE_CRASH_CHILD, store.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    ChildRun run;
    char buffer[4096];
    // Read while the child works, so that it never waits on a full pipe, until the moment comes.
    const Clock::time_point deadline = Clock::now() + after;
    for (Clock::time_point now; (now = Clock::now()) < deadline;) {
        pollfd p{out[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        if (poll(&p, 1, int(left)) <= 0) continue;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;  // the child ended by itself: its output tells why
        run.output.append(buffer, size_t(n));
    }
    kill(pid, SIGKILL);
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return run;
}

// The last whole line the child wrote, as a frame number; 0 when there is none.
int32_t LastReportedFrame(const std::string& output) {
    const size_t end = output.rfind('\n');
    if (end == std::string::npos) return 0;
    const size_t start = output.rfind('\n', end - 1);
    return std::stoi(output.substr(start == std::string::npos || end == 0 ? 0 : start + 1, end));
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        result = "cannot check: " + std::string(sqlite3_errmsg(db));
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            result.clear();
            while (sqlite3_step(stmt) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

TEST(SaveCrashTest, AfterEveryKillTheFileIsIntactAndHoldsEveryReportedFrame) {
    const fs::path dir = fs::temp_directory_path() / ("hexfill-save-crash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / std::string(engine::STORE_FILE_NAME);
    engine::Log::SetEchoToStderr(false);

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // From before the store is open to well into the writing.
    // A slow build (a sanitizer's) may take longer than that to start writing: while no kill has
    // fallen inside the writing yet, the window widens, up to two seconds.
    int window = 60000;

    constexpr int KILLS = 40;
    // What the file held after the previous kill: no value ever goes back.
    int32_t movesBefore = 0, hintsBefore = 0, placedBefore = 0;
    int killsWhileWriting = 0;
    for (int round = 0; round < KILLS; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        const int wait = std::uniform_int_distribution<int>(0, window)(random);
        const ChildRun run = RunChildAndKill(file, std::chrono::microseconds(wait));
        ASSERT_TRUE(run.killed) << "the child ended before the kill:\n" << run.output;
        const int32_t reported = LastReportedFrame(run.output);
        if (reported > 0) ++killsWhileWriting;
        if (killsWhileWriting == 0) window = std::min(window * 3 / 2, 2'000'000);

        ASSERT_EQ(IntegrityCheck(file), "ok");
        engine::Log::Clear();
        engine::KeyValueStore::SetCurrent(engine::KeyValueStore::Open(file.string()));
        EXPECT_TRUE(engine::Log::Texts(engine::LogLevel::Error).empty());

        // Each frame writes the move count, then the record, then the placement, so what the file
        // holds is some prefix of all the writes so far: every value at least the frame last reported
        // and what it held before, none ahead of the one written before it, and at most one frame
        // begun after the last one reported.
        const int32_t moves = CommonUtils::GetNumMoves(CRASH_WORLD, CRASH_LEVEL);
        EXPECT_GE(moves, std::max(reported, movesBefore));
        EXPECT_LE(moves, std::max(reported, movesBefore) + 1);
        const engine::KeyValueStore& store = engine::KeyValueStore::Current();
        const int32_t hints =
            store.HasKey("Data") ? DataManager::FromJson(store.GetString("Data")).numberOfHint : 0;
        EXPECT_GE(hints, std::max(reported, hintsBefore));
        EXPECT_LE(hints, moves);
        const std::string placement = CommonUtils::GetLevelData(CRASH_WORLD, CRASH_LEVEL);
        int32_t placed = 0;
        // No placement yet only while no frame has got as far as writing one: every child so far was
        // killed early in its first frame (counting goes on from the file, so moves may be above 1).
        if (placement.empty()) {
            EXPECT_EQ(reported, 0) << "the placement of a reported frame is gone";
            EXPECT_EQ(placedBefore, 0) << "a placement the file held is gone";
        } else {
            placed = std::stoi(placement.substr(placement.find(' ') + 1));
            EXPECT_GE(placed, std::max(reported, placedBefore));
            EXPECT_LE(placed, hints);
            EXPECT_EQ(placement, PlacementOfFrame(placed));
        }
        engine::KeyValueStore::ResetCurrent();
        movesBefore = moves;
        hintsBefore = hints;
        placedBefore = placed;
        if (HasFailure()) break;
    }
    EXPECT_GT(killsWhileWriting, 0) << "no kill fell while the child was saving";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos) << entry.path();
    engine::Log::SetEchoToStderr(true);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hexfill::test
