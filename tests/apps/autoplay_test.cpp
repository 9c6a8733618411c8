// `hexfill --autoplay N` run as a person would run it: a fresh data folder, the built game, a collector
// of analytics events on 127.0.0.1. The lines it prints, the saved progress it leaves for the next run
// and the events the collector receives are checked against the game's rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "apps/run_program.h"
#include "platform/store/key_value_store.h"
#include "support/test_http_server.h"

namespace {

namespace fs = std::filesystem;
using hexfill::testing_support::ProgramResult;
using hexfill::testing_support::ReadWholeFile;
using hexfill::testing_support::RunProgram;

class AutoplayTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("hexfill-autoplay-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    ProgramResult Autoplay(int levels, std::vector<std::pair<std::string, std::string>> env = {}) {
        env.push_back({"HEXFILL_DATA_DIR", (dir / "data").string()});
        return RunProgram(HEXFILL_GAME, {"--autoplay", std::to_string(levels)}, dir, env);
    }

    static std::vector<nlohmann::json> Lines(const std::string& out) {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::vector<std::string> RecordedEvents() const {
        std::vector<std::string> names;
        std::istringstream in(ReadWholeFile(dir / "data" / "events.jsonl"));
        for (std::string line; std::getline(in, line);)
            names.push_back(nlohmann::json::parse(line)["name"].get<std::string>());
        return names;
    }
};

// Whether `got` is the events of `recorded` with those logged before the analytics service was ready
// (some first part of them) sent later, after its start-up: each part keeps its own order, but
// events logged while the held ones are still being sent, one a frame, go out before them.
bool HeldEventsMayComeLater(const std::vector<std::string>& got, const std::vector<std::string>& recorded) {
    if (got.size() != recorded.size()) return false;
    const size_t n = recorded.size();
    for (size_t held = 0; held <= n; ++held) {
        // merged[i][j]: the first i + j events received are the first i held ones and the first j others.
        std::vector<std::vector<char>> merged(held + 1, std::vector<char>(n - held + 1, 0));
        merged[0][0] = 1;
        for (size_t i = 0; i <= held; ++i)
            for (size_t j = 0; j <= n - held; ++j) {
                if (i > 0 && merged[i - 1][j] && got[i + j - 1] == recorded[i - 1]) merged[i][j] = 1;
                if (j > 0 && merged[i][j - 1] && got[i + j - 1] == recorded[held + j - 1]) merged[i][j] = 1;
            }
        if (merged[held][n - held]) return true;
    }
    return false;
}

std::string Level(int world, int level, const char* what) {
    return "World_" + std::to_string(world) + "_Level_" + std::to_string(level) + "_" + what;
}

TEST_F(AutoplayTest, PlaysTwelveLevelsFromANewSaveAndTheCollectorGetsEveryEvent) {
    hexfill::test::TestHttpServer collector;
    const ProgramResult run = Autoplay(12, {{"HEXFILL_ANALYTICS_URL", collector.Url("/collect")}});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<nlohmann::json> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 12u) << run.out;

    // A new player goes through world 0 in order (its 60 levels outlast these twelve).
    const int worlds[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int levels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    int hints = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].dump());
        const nlohmann::json& l = lines[i];
        EXPECT_EQ(l["worldId"], worlds[i]);
        EXPECT_EQ(l["levelIndex"], levels[i]);
        EXPECT_EQ(l["firstClear"], true);
        EXPECT_GE(l["moves"].get<int>(), 2);
        // Every fourth first clear opens the box.
        EXPECT_EQ(l["numberOfGameForRewardBox"], int((i + 1) % 4));
        // Hints only grow: from the box and the gifts of every fourth level of a world.
        EXPECT_GE(l["numberOfHint"].get<int>(), hints);
        if ((i + 1) % 4 == 0) {
            EXPECT_GT(l["numberOfHint"].get<int>(), hints);
        }
        hints = l["numberOfHint"].get<int>();
        // The prompt comes on the sixth leave, and again six after "later".
        EXPECT_EQ(l["ratePrompt"], i == 5 || i == 11);
        EXPECT_EQ(l["interstitial"], false);
        const std::vector<std::string> events{Level(worlds[i], levels[i], "Start"),
                                              Level(worlds[i], levels[i], "Complete"),
                                              Level(worlds[i], levels[i], "Complete")};
        EXPECT_EQ(l["events"].get<std::vector<std::string>>(), events);
    }
    // A wrong drop now and then counts as a move: some level took more moves than others of its size.
    EXPECT_NE(lines[0]["moves"], lines[1]["moves"]);

    // The collector has every recorded event, the next level's start included, in the order recorded
    // but for the ones held until the service was ready, which may come after the first events sent
    // straight to it (a quick machine can clear a level in the second the held ones wait).
    std::vector<std::string> received;
    for (const hexfill::test::ReceivedRequest& r : collector.Requests())
        if (r.target == "/collect") {
            const nlohmann::json batch = nlohmann::json::parse(r.body);
            for (const nlohmann::json& e : batch["events"]) received.push_back(e["name"].get<std::string>());
        }
    const std::vector<std::string> recorded = RecordedEvents();
    EXPECT_EQ(recorded.size(), 12u * 3 + 1);
    EXPECT_TRUE(HeldEventsMayComeLater(received, recorded)) << ::testing::PrintToString(received);

    // The next run goes on where this one stopped, with the progress it saved.
    const ProgramResult again = Autoplay(2);
    ASSERT_EQ(again.status, 0) << again.err;
    const std::vector<nlohmann::json> more = Lines(again.out);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0]["worldId"], 0);
    EXPECT_EQ(more[0]["levelIndex"], 12);
    EXPECT_EQ(more[1]["levelIndex"], 13);
    EXPECT_EQ(more[0]["numberOfGameForRewardBox"], 1);
    EXPECT_GE(more[0]["numberOfHint"].get<int>(), hints);
}

TEST_F(AutoplayTest, TheSimulatedAdsShowTheInterstitialsThePacingAllowsWithoutAWindow) {
    // From a new save: every leave without the rate prompt is one more request; the fifth request
    // shows the first interstitial, and the next one only after 60 s of the device clock.
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult run = Autoplay(12, {{"HEXFILL_SIMULATED_ADS", "1"}});
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_LT(took, std::chrono::seconds(60)) << "a run this slow would allow a second one";
    const std::vector<nlohmann::json> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 12u) << run.out;
    int requests = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].dump());
        if (!lines[i]["ratePrompt"].get<bool>()) ++requests;
        EXPECT_EQ(lines[i]["interstitial"], requests == 5 && !lines[i]["ratePrompt"].get<bool>());
    }
    EXPECT_GE(requests, 5);
}

TEST_F(AutoplayTest, AWorldListedTwiceIsReportedAsTheGameCountsIt) {
    // The game counts a clear in the first entry of a world; the second one says world 0 is further on.
    engine::KeyValueStore::Open((dir / "data" / std::string(engine::STORE_FILE_NAME)).string())
        ->SetString(
            "Data",
            R"({"selectedWorldId": 0, "selectedLevelIndex": 2, "worldDatas": [)"
            R"({"worldId": 0, "numberOfLevelCleared": 2}, {"worldId": 0, "numberOfLevelCleared": 7}]})");
    const ProgramResult run = Autoplay(1);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<nlohmann::json> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_EQ(lines[0]["levelIndex"], 2);
    EXPECT_EQ(lines[0]["firstClear"], true);
    EXPECT_EQ(lines[0]["numberOfGameForRewardBox"], 1) << "the game counted it as a first clear";
}

TEST_F(AutoplayTest, ACountThatIsNoWholeNumberOfLevelsIsRefused) {
    for (const char* count : {"0", "-3", "x", "5x"}) {
        SCOPED_TRACE(count);
        const ProgramResult run = RunProgram(HEXFILL_GAME, {"--autoplay", count}, dir,
                                             {{"HEXFILL_DATA_DIR", (dir / "data").string()}});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--autoplay"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

}  // namespace
