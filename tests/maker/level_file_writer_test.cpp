// Level files are replaced whole or not at all: a process killed between writing the new text and
// renaming it over the file leaves the old file as it was.
#include "maker/level_file_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "rules/level_file.h"

namespace hexfill {
namespace {

namespace fs = std::filesystem;

class LevelFileWriter : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("hexfill-writer-" + std::to_string(std::random_device{}()));
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(LevelFileWriter, AKillBetweenWriteAndRenameLeavesTheOldFileWhole) {
    const fs::path file = dir / "MakeLevels/World_1/Level_1.json";
    const GameLevel before{"0,0|0,1|", "0,0-0,1-1,2|"};
    WriteFileAtomically(file, LevelFileText(before));
    const std::string old = Read(file);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteFileAtomically(file, LevelFileText({"5,5|", std::string(100000, 'x')}),
                            [] { ::raise(SIGKILL); });
        ::_exit(0);  // never reached: the writer dies before the rename
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(Read(file), old);
    EXPECT_EQ(ReadLevelFile(file), before);

    // The next write goes through and replaces it whole.
    const GameLevel after{"1,0|", "1,0-0,0|"};
    WriteFileAtomically(file, LevelFileText(after));
    EXPECT_EQ(ReadLevelFile(file), after);
}

TEST_F(LevelFileWriter, AFolderThatCannotBeWrittenFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const fs::path file = dir / "Level_1.json";
    WriteFileAtomically(file, "old");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(WriteFileAtomically(file, "new"), LevelWriteError);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Read(file), "old");
}

}  // namespace
}  // namespace hexfill
