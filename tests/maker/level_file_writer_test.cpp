// The maker's files are written whole or not at all (the writer's own tests show how); what the maker
// adds is that a file it cannot write stops the control with an error that names it.
#include "maker/level_file_writer.h"

#include <gtest/gtest.h>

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

TEST_F(LevelFileWriter, ALevelFileIsReplacedWhole) {
    const fs::path file = dir / "MakeLevels/World_1/Level_1.json";
    WriteMakerFile(file, LevelFileText({"0,0|0,1|", "0,0-0,1-1,2|"}));
    const GameLevel after{"1,0|", "1,0-0,0|"};
    WriteMakerFile(file, LevelFileText(after));
    EXPECT_EQ(ReadLevelFile(file), after);
}

TEST_F(LevelFileWriter, AFileThatCannotBeWrittenThrowsAnErrorThatNamesIt) {
    const fs::path file = dir / "Level_1.json";
    fs::create_directories(file / "a folder in the way");
    try {
        WriteMakerFile(file, "new");
        ADD_FAILURE() << "no LevelWriteError";
    } catch (const LevelWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(file / "a folder in the way"));
}

}  // namespace
}  // namespace hexfill
