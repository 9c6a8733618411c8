// The guard that keeps a second copy of the game off a data folder, with real processes: the lock is
// the operating system's, so it goes with the process that held it, however that process ends.
#include "platform/store/data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::DataFolderLock;

class DataFolderLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs at the same time apart. The folder is removed but not
        // created, so Acquire has to make it.
        dir_ = fs::temp_directory_path() / ("hexfill-lock-" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(DataFolderLockTest, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
    DataFolderLock::Attempt first = DataFolderLock::Acquire((dir_ / "data").string());
    ASSERT_TRUE(first.lock) << first.problem;
    EXPECT_TRUE(fs::exists(dir_ / "data" / std::string(DataFolderLock::FILE_NAME)));

    // This attempt comes from the same process, so the lock must also keep out a second holder
    // within one process.
    DataFolderLock::Attempt second = DataFolderLock::Acquire((dir_ / "data").string());
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.heldElsewhere);

    first.lock.reset();
    DataFolderLock::Attempt third = DataFolderLock::Acquire((dir_ / "data").string());
    EXPECT_TRUE(third.lock);
}

TEST_F(DataFolderLockTest, AKilledHolderLeavesTheFolderFree) {
    // The child reports through this pipe once it has tried the lock; without it the parent could
    // try first and win.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        DataFolderLock::Attempt held = DataFolderLock::Acquire(dir_.string());
        const char answer = held.lock ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        for (;;) pause();  // until the kill
    }
    // With the parent's write end closed, a child that dies early makes read return 0 instead of
    // blocking forever.
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');

    EXPECT_TRUE(DataFolderLock::Acquire(dir_.string()).heldElsewhere);
    kill(pid, SIGKILL);
    // kill only sends the signal. Once waitpid returns, the child has ended and the system has
    // released its lock.
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(DataFolderLock::Acquire(dir_.string()).lock);
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeMadeHasNoLockAndNoHolder) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "file") << "x";
    // A regular file stands where a parent folder is needed, so creation fails. That must not look
    // like a lock held by someone else.
    DataFolderLock::Attempt attempt = DataFolderLock::Acquire((dir_ / "file" / "data").string());
    EXPECT_FALSE(attempt.lock);
    EXPECT_FALSE(attempt.heldElsewhere);
    EXPECT_NE(attempt.problem.find("hexfill.lock"), std::string::npos) << attempt.problem;
}

}  // namespace
