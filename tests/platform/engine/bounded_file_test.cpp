// Files read and appended to without trusting what they are: only regular files, never a wait on a
// FIFO, never more than the limit.
#include "platform/engine/files/bounded_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Status = BoundedFile::Status;

class BoundedFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Under wasm every process has the same pid: the random part keeps parallel tests apart.
        dir_ = fs::temp_directory_path() / ("hexfill-bounded-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device()()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path() const { return (dir_ / "file").string(); }
    void Write(const std::string& content) const { std::ofstream(Path(), std::ios::binary) << content; }

    fs::path dir_;
};

TEST_F(BoundedFileTest, ReadsARegularFileUpToTheLimitAndRefusesEverythingElseAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> make;
        Status status;
        std::string contents;
        const char* error;
    };
    const std::string bytes("line\n\0\xff", 7);
    const std::vector<Case> cases = {
        {"a file at the limit", [&] { Write(bytes + std::string(93, 'x')); }, Status::Read,
         bytes + std::string(93, 'x'), ""},
        {"an empty file", [&] { Write(""); }, Status::Read, "", ""},
        {"a file one byte over", [&] { Write(std::string(101, 'x')); }, Status::TooLarge, "",
         "larger than 100 bytes"},
        {"no file", [] {}, Status::Missing, "", "No such file"},
        {"a folder", [&] { fs::create_directory(Path()); }, Status::NotRegular, "", "not a regular file"},
#ifndef __EMSCRIPTEN__
        // A browser's file system has neither FIFOs nor devices, and its emulation of the host's under
        // node does not tell them from files; on a desktop they are what the data folder may hold.
        // Nobody writes to it: a plain open() would wait for a writer for good.
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0); }, Status::NotRegular, "",
         "not a regular file"},
        {"a device", [&] { fs::create_symlink("/dev/zero", Path()); }, Status::NotRegular, "",
         "not a regular file"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Path());
        c.make();
        const BoundedFile::Result read = BoundedFile::Read(Path(), 100);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.ok(), c.status == Status::Read);
        EXPECT_EQ(read.contents, c.contents);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
}

TEST_F(BoundedFileTest, AppendsToARegularFileOnlyCreatingItWhenMissing) {
    std::string why;
    for (const char* line : {"one\n", "two\n"}) {
        const int fd = BoundedFile::OpenForAppend(Path(), &why);
        ASSERT_GE(fd, 0) << why;
        ASSERT_EQ(::write(fd, line, 4), 4);
        ::close(fd);
    }
    EXPECT_EQ(BoundedFile::Read(Path(), 100).contents, "one\ntwo\n");

    // A FIFO with no reader, one with a reader, and a folder: none is written to.
    fs::remove(Path());
#ifndef __EMSCRIPTEN__
    ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
    EXPECT_EQ(BoundedFile::OpenForAppend(Path(), &why), -1);
    EXPECT_EQ(why, "not a regular file");
    const int reader = ::open(Path().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    why.clear();
    EXPECT_EQ(BoundedFile::OpenForAppend(Path(), &why), -1);
    EXPECT_EQ(why, "not a regular file");
    ::close(reader);
    fs::remove(Path());
#endif
    fs::create_directory(Path());
    EXPECT_EQ(BoundedFile::OpenForAppend(Path(), &why), -1);
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace engine
