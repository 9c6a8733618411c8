// Runs the built game, as a player would start it twice, under SDL's offscreen driver: a second copy
// on the same data folder is refused before its window opens, and a killed first copy leaves the
// folder free; a data folder that cannot keep saves still lets the game start, on the player's own
// progress when the save can still be read, and FIFOs under the names of its files never hold it up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/run_program.h"

namespace {

namespace fs = std::filesystem;

class GameDataFolder : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hexfill-game-data-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the game on `dataDir` with these arguments; its stderr goes to `errFile`.
    pid_t Start(const fs::path& dataDir, const std::vector<std::string>& args, const fs::path& errFile,
                const std::vector<std::pair<std::string, std::string>>& env = {}) {
        std::vector<std::string> argv = {HEXFILL_GAME};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> cargv;
            for (std::string& a : argv) cargv.push_back(a.data());
            cargv.push_back(nullptr);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int null = ::open("/dev/null", O_WRONLY);
            if (err < 0 || null < 0) ::_exit(127);
            ::dup2(err, STDERR_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::setenv("HEXFILL_DATA_DIR", dataDir.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            ::execv(cargv[0], cargv.data());
            ::_exit(127);
        }
        return pid;
    }
    static int Wait(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // A short run that writes a screenshot and ends: the exit status and what it said.
    std::pair<int, std::string> Screenshot(const fs::path& dataDir, const fs::path& png,
                                           const std::vector<std::pair<std::string, std::string>>& env = {}) {
        const fs::path err = dir_ / "screenshot.err";
        const int status = Wait(Start(dataDir, {"--screenshot", png.string(), "--frames", "2"}, err, env));
        return {status, ReadAll(err)};
    }
    // Waits for `pid` at most `bound` (a stuck game is killed): its exit status, -1 when it had to be
    // killed or did not exit by itself.
    static int WaitAtMost(pid_t pid, std::chrono::seconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

TEST_F(GameDataFolder, ASecondCopyIsRefusedUntilTheFirstIsGoneEvenByAKill) {
    const fs::path data = dir_ / "data";
    const pid_t first = Start(data, {}, dir_ / "first.err");
    // The store file appears only after the first copy holds the folder. The wait is for a slow
    // machine, not a measure of anything.
    for (int i = 0; i < 600 && !fs::exists(data / "hexfill.db"); ++i) {
        ASSERT_EQ(::waitpid(first, nullptr, WNOHANG), 0)
            << "the first copy ended: " << ReadAll(dir_ / "first.err");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(fs::exists(data / "hexfill.db")) << ReadAll(dir_ / "first.err");

    const auto [refused, said] = Screenshot(data, dir_ / "second.png");
    EXPECT_NE(refused, 0);
    EXPECT_NE(said.find("Another copy of hexfill is already running"), std::string::npos) << said;
    EXPECT_NE(said.find(data.string()), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(dir_ / "second.png")) << "the refused copy ran";

    ::kill(first, SIGKILL);
    Wait(first);
    const auto [status, log] = Screenshot(data, dir_ / "third.png");
    EXPECT_EQ(status, 0) << log;
    EXPECT_TRUE(fs::exists(dir_ / "third.png"));
}

TEST_F(GameDataFolder, AFolderThatCannotKeepSavesStillStartsTheGame) {
    std::ofstream(dir_ / "file") << "x";
    const auto [status, said] = Screenshot(dir_ / "file" / "data", dir_ / "shot.png");
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("plays without saving"), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(dir_ / "shot.png"));
}

// A small memory file system mounted on a folder for one test, for a disk that fills or goes
// read-only for real. Only root may mount; mounted() says whether it worked.
class SmallDisk {
  public:
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    bool MakeReadOnly() const {
        return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=1m") == 0;
    }
    // Fills every byte that is left.
    void Fill() const {
        std::ofstream filler(at_ / "filler", std::ios::binary);
        const std::string block(4096, '\0');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
        }
    }

  private:
    fs::path at_;
    bool mounted_ = false;
};

// The level the autoplay run opened first (0-based), or -1.
int FirstLevelPlayed(const std::string& out) {
    const size_t at = out.find("\"levelIndex\": ");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 14);
}

class GameSaveFaults : public GameDataFolder {
  protected:
    hexfill::testing_support::ProgramResult Autoplay(const fs::path& data, int levels) {
        return hexfill::testing_support::RunProgram(HEXFILL_GAME, {"--autoplay", std::to_string(levels)},
                                                    dir_,
                                                    {{"HEXFILL_DATA_DIR", data.string()},
                                                     {"SDL_VIDEODRIVER", "offscreen"},
                                                     {"SDL_AUDIODRIVER", "dummy"}});
    }

    // Two levels played and saved, then the folder made unwritable by `spoil`: the next runs open the
    // third level, from the file, say why they save nothing, and leave the file as it was.
    void ExpectTheSavedProgressIsPlayedWithoutSaving(const fs::path& data, const std::function<void()>& spoil,
                                                     const std::string& reason) {
        const auto first = Autoplay(data, 2);
        ASSERT_EQ(first.status, 0) << first.err;
        const std::string before = ReadAll(data / "hexfill.db");
        spoil();
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            const auto next = Autoplay(data, 1);
            EXPECT_EQ(next.status, 0) << next.err;
            EXPECT_EQ(FirstLevelPlayed(next.out), 2) << next.out << next.err;
            EXPECT_NE(next.err.find("plays without saving: " + reason), std::string::npos) << next.err;
        }
        EXPECT_EQ(ReadAll(data / "hexfill.db"), before);
    }
};

// Reads of the save that fail once with EIO, below SQLite (the preloaded shim), as the game starts:
// the player goes on from their own progress, and no intact file is set aside.
TEST_F(GameSaveFaults, ReadsThatFailOnceAtStartKeepThePlayersProgress) {
    const fs::path data = dir_ / "data";
    ASSERT_EQ(Autoplay(data, 2).status, 0);
    const auto next = hexfill::testing_support::RunProgram(HEXFILL_GAME, {"--autoplay", "1"}, dir_,
                                                           {{"HEXFILL_DATA_DIR", data.string()},
                                                            {"SDL_VIDEODRIVER", "offscreen"},
                                                            {"SDL_AUDIODRIVER", "dummy"},
                                                            {"LD_PRELOAD", HEXFILL_EIO_READ_SHIM},
                                                            {"HEXFILL_EIO_FILE", "hexfill.db"},
                                                            {"HEXFILL_EIO_READS", "2,3,4"}});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(FirstLevelPlayed(next.out), 2) << next.out << next.err;
    EXPECT_NE(next.err.find("reading it again"), std::string::npos)
        << "the fault was never met: " << next.err;
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos) << entry.path();
}

TEST_F(GameSaveFaults, AReadOnlyFolderPlaysTheSavedProgress) {
    const fs::path data = dir_ / "data";
    SmallDisk disk(data);
    if (::geteuid() == 0 && !disk.mounted())
        GTEST_SKIP() << "root, but no mount here: permissions bind no root";
    ExpectTheSavedProgressIsPlayedWithoutSaving(
        data,
        [&] {
            // Root writes through permissions, so root gets a read-only mount; anyone else a folder
            // whose permissions refuse writes.
            if (disk.mounted())
                ASSERT_TRUE(disk.MakeReadOnly());
            else
                fs::permissions(data, fs::perms(0555), fs::perm_options::replace);
        },
        "the data folder is read-only");
    std::error_code ec;
    if (!disk.mounted()) fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ec);
}

TEST_F(GameSaveFaults, AFullDiskPlaysTheSavedProgress) {
    const fs::path data = dir_ / "data";
    SmallDisk disk(data);
    if (!disk.mounted()) GTEST_SKIP() << "a full disk is made with a mount, which needs root";
    ExpectTheSavedProgressIsPlayedWithoutSaving(
        data, [&] { disk.Fill(); }, "the disk is full");
}

// Files of the data folder under names the game uses, but not files: FIFOs that nothing writes to,
// where an ordinary open() waits for a writer for good. The services are set up (to a port where
// nothing listens), so their files are read too.
TEST_F(GameDataFolder, FifosUnderTheNamesOfItsFilesNeverHoldTheGameUp) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    for (const char* name : {"events.jsonl", "analytics_unsent.jsonl", "remote_config_cache.json"})
        ASSERT_EQ(::mkfifo((data / name).c_str(), 0600), 0) << name;
    const std::vector<std::pair<std::string, std::string>> services = {
        {"HEXFILL_REMOTE_CONFIG_URL", "http://127.0.0.1:1/remote.json"},
        {"HEXFILL_ANALYTICS_URL", "http://127.0.0.1:1/collect"}};
    const fs::path err = dir_ / "fifos.err";
    const pid_t game =
        Start(data, {"--screenshot", (dir_ / "shot.png").string(), "--frames", "30"}, err, services);
    EXPECT_EQ(WaitAtMost(game, std::chrono::seconds(30)), 0) << ReadAll(err);
    EXPECT_TRUE(fs::exists(dir_ / "shot.png"));
    const std::string said = ReadAll(err);
    for (const char* line : {"could not append an event to", "the events kept in", "ignoring the cache"}) {
        const std::size_t at = said.find(line);
        ASSERT_NE(at, std::string::npos) << line << " in " << said;
        EXPECT_NE(said.find("not a regular file", at), std::string::npos) << said;
    }

    // The window's remembered place, read when the game opens its own window.
    fs::remove(data / "events.jsonl");
    ASSERT_EQ(::mkfifo((data / "window.txt").c_str(), 0600), 0);
    const pid_t windowed = Start(data, {}, err);
    // The first level's start event shows that the game got past opening its window.
    bool started = false;
    for (int i = 0; i < 600 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        started = ReadAll(data / "events.jsonl").find("_Start") != std::string::npos;
    }
    EXPECT_TRUE(started) << ReadAll(err);
    ::kill(windowed, SIGTERM);
    EXPECT_EQ(WaitAtMost(windowed, std::chrono::seconds(30)), 0) << ReadAll(err);
    EXPECT_NE(ReadAll(err).find("window.txt is ignored: not a regular file"), std::string::npos)
        << ReadAll(err);
}

}  // namespace
