// Runs the built game as a player or designer would from a terminal, without a display: what it
// says about its command line and about a level it cannot play, and that it opens no window then.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/run_program.h"

namespace {

namespace fs = std::filesystem;
using Result = hexfill::testing_support::ProgramResult;

// Drives the game binary through a temporary folder that holds its level files, screenshots and
// saved data. A test puts a level there with Write where it needs one, passes the arguments to
// Run, and judges the exit status, the text on the two output streams and whether a screenshot
// appeared. The statuses expected here are 0 for a run that did its work, 1 for a level that
// cannot be loaded and 2 for a command line that is refused. SetUp must have made the folder
// before Write or Run is used.
class GameCommandLine : public testing::Test {
  protected:
    // The process id keeps test processes running at the same time out of each other's folders.
    // Tests within one process share the name, so each relies on TearDown having emptied it.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hexfill-game-cli-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream is closed at the end of its statement, so the content is on disk before
    // the path reaches the game. Writing a name again replaces the old content, which lets a loop
    // reuse one file name.
    fs::path Write(const std::string& name, const std::string& content) {
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // The player's data go to a folder of the test's own.
    Result Run(const std::vector<std::string>& args) {
        // These SDL drivers need neither a display nor a sound device, so the tests also run on a
        // machine without them.
        return hexfill::testing_support::RunProgram(HEXFILL_GAME, args, dir_,
                                                    {{"SDL_VIDEODRIVER", "offscreen"},
                                                     {"SDL_AUDIODRIVER", "dummy"},
                                                     {"HEXFILL_DATA_DIR", (dir_ / "data").string()}});
    }

    fs::path dir_;
};

TEST_F(GameCommandLine, ALevelThatCannotBePlayedIsAPlainErrorBeforeAnyWindow) {
    std::string manyCells;
    // Gives 0,0| up to 2000,0|, which is 2001 different cells: one more than the limit, with no
    // duplicates to blur the count.
    for (int i = 0; i < 2001; ++i) manyCells += std::to_string(i) + ",0|";
    struct Case {
        const char* name;
        std::string content;
        std::string message;
    };
    // Entries are counted from 0 in the messages, so the bad second entry is "entry 1". The last
    // row number fits in 32 bits and is refused for its range, not its form.
    const std::vector<Case> cases = {
        {"bad positions entry", R"({"positions": "0,0|0,x|", "pieces": "0,0-0,0|"})",
         "positions entry 1 \"0,x\": coordinate \"0,x\": row \"x\" is not a 32-bit integer"},
        {"bad pieces entry", R"({"positions": "0,0|", "pieces": "0,0-0,0|0,0-R|"})",
         "pieces entry 1 \"0,0-R\": coordinate \"R\" has fewer than two fields"},
        {"number too large", R"({"positions": "0,0|", "pieces": 1e400})", "number overflow parsing '1e400'"},
        {"repeated key", R"({"positions": "0,0|", "pieces": "", "pieces": "0,0-0,0|"})",
         "the key \"pieces\" appears twice in one object"},
        {"too many cells", R"({"positions": ")" + manyCells + R"(", "pieces": ""})",
         "the board has 2001 cells and stones; at most 2000 are allowed"},
        {"coordinate too large", R"({"positions": "0,16777216|", "pieces": ""})",
         "row 16777216 is out of range"},
    };
    for (const Case& c : cases) {
        const fs::path level = Write("level.json", c.content);
        const fs::path shot = dir_ / "shot.png";
        const Result r = Run({"--level", level.string(), "--screenshot", shot.string(), "--frames", "2"});
        EXPECT_EQ(r.status, 1) << c.name;
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the program's name and the level's path.
        EXPECT_EQ(r.err.rfind("hexfill: " + level.string() + ": ", 0), 0u) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        // The cases share this path, and a level that got as far as being drawn would leave a file
        // here.
        EXPECT_FALSE(fs::exists(shot)) << c.name;
    }
    const Result missing = Run({"--level", (dir_ / "none.json").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.json: cannot open the file"), std::string::npos) << missing.err;
}

TEST_F(GameCommandLine, MalformedCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // An option after --level is not taken as its file name. The files a.json and b.json do not
    // exist, so status 2 instead of 1 shows that the arguments are judged before a level is
    // opened.
    const std::vector<Case> cases = {
        {{"--level"}, "--level needs a level file"},
        {{"--level="}, "--level needs a level file"},
        {{"--level", "--showcase"}, "--level needs a level file"},
        {{"--frames", "3"}, "--frames needs --screenshot FILE"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--frames needs a whole number of at least 1"},
        {{"--level", "a.json", "--showcase"}, "--level and --showcase cannot be used together"},
        {{"--level", "a.json", "--level", "b.json"}, "--level is given twice"},
        {{"--fullscreen"}, "unknown argument --fullscreen"},
        {{"--device"}, "--device needs a value"},
        {{"--device", "nokia-3310"}, "unknown device \"nokia-3310\" (--device list names them)"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err.rfind("hexfill: " + c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage: hexfill"), std::string::npos) << r.err;
    }
}

TEST_F(GameCommandLine, HelpListsEveryOption) {
    for (const char* flag : {"--help", "-h"}) {
        const Result r = Run({flag});
        EXPECT_EQ(r.status, 0);
        // Help that was asked for is normal output: it goes to stdout and leaves stderr empty.
        EXPECT_EQ(r.err, "");
        for (const char* option :
             {"--level FILE", "--showcase", "--device NAME", "--screenshot FILE", "--frames N", "--help"})
            EXPECT_NE(r.out.find(option), std::string::npos) << option << " in " << r.out;
    }
}

TEST_F(GameCommandLine, ASoundLevelIsPlayedAndShot) {
    const fs::path level =
        Write("level.json", R"({"positions": "0,0|0,1|1,0|", "pieces": "0,0-0,1-1,0-2,2|"})");
    const fs::path shot = dir_ / "shot.png";
    // Uses the joined --level=FILE form, where the refused levels above pass the file as a
    // separate argument.
    const Result r = Run({"--level=" + level.string(), "--screenshot", shot.string(), "--frames", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(GameCommandLine, ADevicePosesTheGameAsThatPhoneAndIsShotAtItsFullResolution) {
    const Result list = Run({"--device", "list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // The column spacing is part of the match, so a change to the table's layout fails here too.
    for (const char* line : {"iphone-x       1125 x 2436 iPhone   insets top 132, bottom 102",
                             "android-tall   1080 x 2400 Android  insets top 0, bottom 0",
                             "phone-16-9     1080 x 1920 iPhone   insets top 0, bottom 0"})
        EXPECT_NE(list.out.find(line), std::string::npos) << line << " in " << list.out;

    struct Case {
        const char* device;
        int width, height;
    };
    for (const Case& c : {Case{"iphone-x", 1125, 2436}, Case{"android-tall", 1080, 2400}}) {
        const fs::path shot = dir_ / (std::string(c.device) + ".png");
        const Result r =
            Run({"--device=" + std::string(c.device), "--screenshot", shot.string(), "--frames", "3"});
        // Stops the test at once, since without a successful run there is no image to measure.
        ASSERT_EQ(r.status, 0) << r.err;
        // The PNG's header: width and height, big-endian, at bytes 16 to 23.
        std::ifstream in(shot, std::ios::binary);
        // Zeroed so that a missing or short file reads as size 0 and fails the comparison.
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // Joins four bytes, highest first: 00 00 04 65 gives 4 * 256 + 101 = 1125, the iphone-x
        // width.
        auto at = [&](int i) {
            return header[i] << 24 | header[i + 1] << 16 | header[i + 2] << 8 | header[i + 3];
        };
        EXPECT_EQ(at(16), c.width) << c.device;
        EXPECT_EQ(at(20), c.height) << c.device;
    }
}

}  // namespace
