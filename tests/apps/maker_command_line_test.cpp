// Runs the built level maker from a terminal, without a display: its help names every control's key,
// and a screenshot run opens the level asked for and draws its status line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "apps/run_program.h"
#include "maker/maker_controls.h"

namespace {

namespace fs = std::filesystem;

// The fixture gives each test a folder of its own that serves as the program's capture and data
// directory, so no run reads or changes a real player's data.
class MakerCommandLine : public testing::Test {
  protected:
    // RunProgram opens its capture files inside dir_ and does not create that folder, so it must
    // exist before the first Run.
    void SetUp() override { fs::create_directories(dir_ / "data"); }
    void TearDown() override { fs::remove_all(dir_); }
    hexfill::testing_support::ProgramResult Run(const std::vector<std::string>& args) {
        return hexfill::testing_support::RunProgram(HEXFILL_MAKER, args, dir_,
                                                    {{"SDL_VIDEODRIVER", "offscreen"},
                                                     {"SDL_AUDIODRIVER", "dummy"},
                                                     {"HEXFILL_DATA_DIR", (dir_ / "data").string()}});
    }
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path dir_ = fs::temp_directory_path() / ("hexfill-maker-cli-" + std::to_string(::getpid()));
};

TEST_F(MakerCommandLine, HelpListsEveryControlWithItsKey) {
    const auto r = Run({"--help"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const hexfill::MakerControlInfo& c : hexfill::MakerControls()) {
        const std::string line = std::string(c.keyName);
        // The two leading spaces stop a short key name from being found inside some other word of
        // the help.
        EXPECT_NE(r.out.find("  " + line), std::string::npos) << c.label;
        EXPECT_NE(r.out.find(c.label), std::string::npos) << c.label;
    }
    // A missing value and a non-numeric one both exit with 2, distinct from 127, which RunProgram
    // gives when the program could not be started.
    EXPECT_EQ(Run({"--level"}).status, 2);
    EXPECT_EQ(Run({"--world", "x"}).status, 2);
}

TEST_F(MakerCommandLine, AScreenshotRunOpensTheLevelAskedFor) {
    // The fresh data folder holds no levels, so the message on stderr shows that both numbers
    // arrived, while the run still exits with 0.
    const auto r =
        Run({"--world", "3", "--level", "9", "--screenshot", (dir_ / "m.png").string(), "--frames", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("No level at MakeLevels/World_3/Level_9.json"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "m.png"));
    EXPECT_TRUE(fs::exists(dir_ / "data" / "maker" / "hexfill.db")) << "the maker keeps its own store";
}

}  // namespace
