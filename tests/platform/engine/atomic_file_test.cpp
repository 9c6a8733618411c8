// Files replaced whole or not at all: a process killed between writing the new text and renaming it
// over the file leaves the old file as it was, and a write that fails says why and leaves nothing.
#include "platform/engine/files/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Writes files through WriteFileAtomically in a folder of the test's own, makes the write fail or
// die at different points, and checks what is left on disk. Most tests first write a short old
// text, then try to put a new one over it, and compare the contents and the names in the folder.
// The folder is not made by the fixture: the first write creates it. TearDown gives back the
// owner's permissions before it deletes, as one test takes them away, and passes an error code so
// that a folder never created does not throw.
class AtomicFileTest : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("hexfill-atomic-" + std::to_string(std::random_device{}()));
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    static std::string Read(const fs::path& p) {
        // Binary mode compares the bytes as they are. A file that cannot be opened reads as empty,
        // so a comparison with the old text fails for a lost file too.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every name in the folder: a failed or killed write must leave no temporary file behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        // A directory iterator gives names in no fixed order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::error_code ec;
};

TEST_F(AtomicFileTest, AKillBetweenWriteAndRenameLeavesTheOldFileWhole) {
    const std::string file = (dir / "World_1/Level_1.json").string();
    ASSERT_TRUE(WriteFileAtomically(file, "old"));  // the missing folders are made
    const std::string big(1 << 20, 'x');

#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a wasm program has no second process to kill";
#endif
    // The kill has to hit a real process, so a child does the write and the parent looks at the
    // files afterwards.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicWriteOptions options;
        // SIGKILL cannot be caught, so no destructor or cleanup runs in the child after this
        // point.
        options.beforeRename = [] { ::raise(SIGKILL); };
        WriteFileAtomically(file, big, nullptr, options);
        ::_exit(0);  // never reached: the writer dies before the rename
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The signal number means something only if a signal ended the child. Had the child got as far
    // as _exit(0), this check would fail.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(Read(file), "old");

    // The next write goes through and replaces it whole.
    ASSERT_TRUE(WriteFileAtomically(file, big));
    EXPECT_EQ(Read(file), big);
}

TEST_F(AtomicFileTest, AFailedWriteSaysWhyAndLeavesTheOldFileAndNoTemporary) {
    const fs::path file = dir / "cache.json";
    ASSERT_TRUE(WriteFileAtomically(file.string(), "old"));
    // The inner folder makes taken a folder with contents, which a rename of a file cannot
    // replace.
    fs::create_directories(dir / "taken/inside");
    std::ofstream(dir / "plain") << "a file where a folder is asked for";
    struct Case {
        const char* what;
        fs::path path;
        FileFiller fill;
        const char* reason;  // a part of what the failure says
    };
    // This filler succeeds, so in the cases that use it the failure has to come from the folder or
    // the rename.
    const auto writes = [](const std::string& temporary, std::string*) {
        std::ofstream(temporary) << "new";
        return true;
    };
    const Case cases[] = {
        {"a filler that fails", file,
         [](const std::string&, std::string* why) {
             *why = "encoder broke";
             return false;
         },
         "encoder broke"},
        {"a filler that half writes, then fails", file,
         [](const std::string& temporary, std::string* why) {
             // The temporary exists with part of its text when the filler gives up, so the writer
             // has to remove it.
             std::ofstream(temporary) << "ne";
             *why = "disk full";
             return false;
         },
         "disk full"},
        {"a name taken by a folder", dir / "taken", writes, "cannot rename"},
        {"a folder that is a file", dir / "plain/cache.json", writes, "cannot make the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(WriteFileAtomically(c.path.string(), c.fill, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(Read(file), "old");
        EXPECT_TRUE(fs::is_directory(dir / "taken/inside"));
        // The same three names after each case: neither a temporary nor a new file has been added.
        EXPECT_EQ(Names(), (std::vector<std::string>{"cache.json", "plain", "taken"}));
    }
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenKeepsTheOldFile) {
    // Permission bits do not hold root back, so the write would succeed and there would be nothing
    // to test.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const fs::path file = dir / "cache.json";
    ASSERT_TRUE(WriteFileAtomically(file.string(), "old"));
    // The folder can be listed and entered, but no name can be added to it. The old file's own
    // permissions stay as they were, so it is making the new file beside it that fails.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    std::string why;
    EXPECT_FALSE(WriteFileAtomically(file.string(), "new", &why));
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Read(file), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"cache.json"});
}

TEST_F(AtomicFileTest, AWriteThatMayNotReplaceTakesOnlyAFreeName) {
    const fs::path file = dir / "Screenshot2.png";
    AtomicWriteOptions keep;
    keep.replace = false;
    // With replace off, a name nobody has taken is written as usual.
    ASSERT_TRUE(WriteFileAtomically(file.string(), "first", nullptr, keep));
    std::string why;
    EXPECT_FALSE(WriteFileAtomically(file.string(), "second", &why, keep));
    EXPECT_NE(why.find("is there"), std::string::npos) << why;
    EXPECT_EQ(Read(file), "first");
    // The refused second write leaves neither its text nor a temporary.
    EXPECT_EQ(Names(), std::vector<std::string>{"Screenshot2.png"});
}

}  // namespace
}  // namespace engine
