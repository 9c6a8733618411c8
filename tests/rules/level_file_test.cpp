/*
 * Checks that a level file on disk is read into its two layout strings, and that a bad file gives
 * an error naming the file and the fault. Each test writes its files into a fresh directory of its
 * own, which is removed when the test ends.
 */
#include "rules/level_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "rules/level_limits.h"

namespace hexfill {
namespace {

namespace fs = std::filesystem;

class LevelFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // Under wasm every process has the same pid: the random part keeps parallel tests apart.
        dir_ = fs::temp_directory_path() / ("hexfill-level-file-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device()()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps the bytes as given, so the sizes tested against the limits are exact. The
    // temporary stream closes at the end of its statement, so the file is complete before its path
    // is returned. Writing a name again replaces the old content.
    fs::path Write(const std::string& name, const std::string& content) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    fs::path dir_;
};

TEST_F(LevelFileTest, ReadsBothLayoutStrings) {
    const fs::path path = Write("level.json", R"({"positions": "0,0|0,1|", "pieces": "0,0-0,1-1,1|"})");
    EXPECT_EQ(ReadLevelFile(path), (GameLevel{"0,0|0,1|", "0,0-0,1-1,1|"}));
    // The keys may come in either order, and empty strings are accepted.
    EXPECT_EQ(ReadLevelFile(Write("empty.json", R"({"pieces":"","positions":""})")), GameLevel{});
}

TEST_F(LevelFileTest, ErrorsNameTheFileAndTheFault) {
    struct Case {
        std::string content;
        std::string fault;
    };
    // The oversized inputs are one step past their limits. The long string is 1048577 characters,
    // well under the 4194304 bytes allowed for a file, so the string limit is the one that
    // answers. The file of spaces is not JSON either, but its size is what gets reported.
    const std::vector<Case> cases = {
        {"{\"positions\": \"0,0|\"", "not valid JSON"},
        {"[]", "a level must be a JSON object"},
        {R"({"positions": "0,0|"})", "missing key \"pieces\""},
        {R"({"positions": "0,0|", "pieces": 3})", "\"pieces\" is not a string"},
        {R"({"positions": "0,0|", "pieces": "", "piece": ""})", "unknown key \"piece\""},
        {R"({"positions": "0,0|", "pieces": 1e400})", "not valid JSON"},
        {R"({"positions": "0,0|", "pieces": )" + std::string(65, '[') + std::string(65, ']') + "}",
         "not valid JSON (the text is nested more than 64 levels deep)"},
        {R"({"positions": "0,0|", "pieces": "", "positions": "1,1|"})",
         "the key \"positions\" appears twice in one object"},
        {R"({"positions": "", "pieces": ")" + std::string(MAX_LAYOUT_STRING_LENGTH + 1, '|') + "\"}",
         "\"pieces\" is 1048577 characters long; at most 1048576 are allowed"},
        {std::string(MAX_LEVEL_FILE_BYTES + 1, ' '), "the file is larger than 4194304 bytes"},
    };
    for (const Case& c : cases) {
        const fs::path path = Write("bad.json", c.content);
        try {
            ReadLevelFile(path);
            ADD_FAILURE() << "no error for " << c.content;
        } catch (const LevelFileError& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the message begins with the path.
            EXPECT_EQ(message.rfind(path.string() + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
    // A path that cannot be read as a file gives the same error type as bad content.
    EXPECT_THROW(ReadLevelFile(dir_ / "missing.json"), LevelFileError);
    EXPECT_THROW(ReadLevelFile(dir_), LevelFileError);
}

}  // namespace
}  // namespace hexfill
