// The built game, started as a player starts it (under SDL's offscreen driver), against a remote
// configuration server on 127.0.0.1 and a data folder holding what an earlier run or a tamperer left
// there. Whatever the answer or the cache holds, the game plays on, says what it refused in one log
// line and quits normally when the window manager asks it to. Without an address the HTTP library is
// never loaded at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/test_http_server.h"

namespace {

namespace fs = std::filesystem;
using hexfill::test::Reply;
using hexfill::test::TestHttpServer;

constexpr const char* CACHE_FILE = "remote_config_cache.json";
constexpr const char* TOO_DEEP = "nested more than 64 levels deep";

// `depth` arrays inside one another around an empty middle.
std::string Nested(int depth) {
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class GameRemoteValues : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hexfill-game-remote-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Run {
        std::string ending;  // "exit 0", "signal 11", ...
        std::string log;
    };

    // Starts the game with `url` as its remote configuration and waits until `done` holds for what it
    // logged (or it ended by itself); then asks it to quit as a window manager does. The bound on
    // the wait is for a loaded machine, not a measure of anything.
    Run StartUntil(const std::string& url, const std::function<bool(const std::string&)>& done,
                   const std::vector<std::pair<std::string, std::string>>& env = {}) {
        const fs::path errFile = dir_ / "stderr";
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int null = ::open("/dev/null", O_WRONLY);
            if (err < 0 || null < 0) ::_exit(127);
            ::dup2(err, STDERR_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::setenv("HEXFILL_DATA_DIR", (dir_ / "data").c_str(), 1);
            ::setenv("HEXFILL_REMOTE_CONFIG_URL", url.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            ::alarm(60);
            ::execl(HEXFILL_GAME, HEXFILL_GAME, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 600 && !done(ReadAll(errFile)); ++i) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ended) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
        }
        const std::string ending = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                                     : "signal " + std::to_string(WTERMSIG(status));
        return {ending, ReadAll(errFile)};
    }

    fs::path dir_;
};

TEST_F(GameRemoteValues, AnAnswerNestedTooDeeplyIsRefusedInOneLineAndTheGamePlaysOn) {
    // 140 KB, well under the answer size cap: its brackets alone once overflowed the stack of the
    // service's thread when the values were written out, at every start, since nothing was cached.
    TestHttpServer server;
    server.SetDefaultReply(
        Reply::Ok(R"({"interstitial_delay": 30, "cross_promption": )" + Nested(70000) + "}"));
    const Run run = StartUntil(server.Url("/remote.json"), [](const std::string& log) {
        return log.find("Remote configuration: the fetch from") != std::string::npos;
    });
    EXPECT_EQ(run.ending, "exit 0") << run.log;
    EXPECT_GE(server.RequestCount(), 1u);
    EXPECT_NE(run.log.find(std::string("failed (the answer is ") + TOO_DEEP + ")"), std::string::npos)
        << run.log;
    EXPECT_EQ(Count(run.log, TOO_DEEP), 1u) << run.log;
    EXPECT_FALSE(fs::exists(dir_ / "data" / CACHE_FILE)) << "a refused answer is never kept";
}

TEST_F(GameRemoteValues, AnAnswerAtTheDepthLimitIsTakenAndKept) {
    // The object and 63 arrays inside it: as deep as a reader takes.
    TestHttpServer server;
    server.SetDefaultReply(Reply::Ok(R"({"cross_promption": )" + Nested(63) + "}"));
    const fs::path cache = dir_ / "data" / CACHE_FILE;
    const Run run = StartUntil(server.Url("/remote.json"), [&](const std::string&) {
        return ReadAll(cache).find(Nested(63)) != std::string::npos;
    });
    EXPECT_EQ(run.ending, "exit 0") << run.log;
    EXPECT_NE(ReadAll(cache).find(Nested(63)), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Remote configuration"), std::string::npos) << run.log;
}

TEST_F(GameRemoteValues, ACacheNestedTooDeeplyIsIgnoredInOneLineAndTheServerAskedAgain) {
    std::ofstream(dir_ / "data" / CACHE_FILE, std::ios::binary)
        << R"({"source": "0", "fetchTime": 0, "values": {"x": )" << Nested(70000) << "}}";
    TestHttpServer server;
    server.SetDefaultReply(Reply::Ok(R"({"interstitial_delay": 45})"));
    const fs::path cache = dir_ / "data" / CACHE_FILE;
    const Run run = StartUntil(server.Url("/remote.json"), [&](const std::string&) {
        return ReadAll(cache).find("interstitial_delay") != std::string::npos;
    });
    EXPECT_EQ(run.ending, "exit 0") << run.log;
    EXPECT_NE(run.log.find(std::string("ignoring the cache ") + (dir_ / "data" / CACHE_FILE).string() +
                           ", which is " + TOO_DEEP),
              std::string::npos)
        << run.log;
    EXPECT_EQ(Count(run.log, TOO_DEEP), 1u) << run.log;
    EXPECT_GE(server.RequestCount(), 1u);
}

TEST_F(GameRemoteValues, WithoutAnAddressNoHttpLibraryIsLoadedAndTheSoundDeviceOpensAfterTheFirstFrame) {
    // The dynamic loader names every library it maps (LD_DEBUG=files): the first frame must not wait
    // for libcurl's thirty libraries nor SDL_image's decoders, and the game mixes its WAV sounds
    // itself, so neither SDL_mixer nor the decoders and synthesisers it would bring are ever mapped.
    // (libsndfile with FLAC, Vorbis, Opus and MP3 come with SDL's PulseAudio client on Debian, in
    // every SDL program.) The music a new player hears still starts, after the first frame: SDL's
    // disk driver writes what the device plays to a file, and says so when it opens.
    const fs::path heard = dir_ / "heard.raw";
    const std::string opened = "SDL disk i/o audio driver";
    constexpr std::uintmax_t SECOND = 44100 * 2 * 2;
    const Run run = StartUntil("",
                               [&](const std::string& log) {
                                   std::error_code ec;
                                   return log.find(opened) != std::string::npos &&
                                          fs::file_size(heard, ec) >= SECOND && !ec;
                               },
                               {{"LD_DEBUG", "files"},
                                {"HEXFILL_REPORT_FIRST_PRESENT", "1"},
                                {"SDL_AUDIODRIVER", "disk"},
                                {"SDL_DISKAUDIOFILE", heard.string()}});
    EXPECT_EQ(run.ending, "exit 0");
    const std::size_t firstPresent = run.log.find("first present at ");
    ASSERT_NE(firstPresent, std::string::npos);
    EXPECT_EQ(run.log.find("file=libcurl"), std::string::npos);
    EXPECT_EQ(run.log.find("file=libSDL2_image"), std::string::npos);
    for (const char* library : {"libSDL2_mixer", "libvorbisfile", "libopusfile", "libmodplug",
                                "libfluidsynth", "libinstpatch", "libjack", "libxmp", "libwavpack", "libgme"})
        EXPECT_EQ(run.log.find(std::string("file=") + library), std::string::npos) << library;
    const std::size_t deviceOpened = run.log.find(opened);
    ASSERT_NE(deviceOpened, std::string::npos) << "the music never started";
    EXPECT_GT(deviceOpened, firstPresent);
    const std::string sound = ReadAll(heard);
    int loudest = 0;
    for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
        int16_t sample = 0;  // the device's samples, in the machine's byte order
        std::memcpy(&sample, sound.data() + i, sizeof sample);
        loudest = std::max(loudest, std::abs(int(sample)));
    }
    EXPECT_GT(loudest, 1000) << "the device played silence";
}

}  // namespace
