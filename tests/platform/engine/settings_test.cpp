/*
 * Checks typed lookups in settings built from JSON in memory, then loading from a settings.json in
 * the assets directory, then the settings file in the test assets directory. The lookup tests
 * watch both the returned value and the log, because a wrong lookup yields the caller's default
 * and not a failure. The assets directory, the log and the statics are shared by the whole
 * process, so the file tests set them up before each load and put them back afterwards.
 */
#include "platform/engine/device/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/engine/files/resources.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::Resources;
using engine::Settings;

std::size_t Warnings() {
    return Log::Texts(LogLevel::Warning).size();
}

TEST(SettingsTest, EveryKindIsReadByKeyWithItsDefaultWhenMissingOrOfAnotherKind) {
    const Settings s(nlohmann::json::parse(R"({
        "text": "abc", "count": 7, "ratio": 0.5, "on": true,
        "names": ["a", "b"], "range": [1, 2],
        "mixed": ["a", 1], "floaty": 2.5, "quoted": "3"
    })"));
    Log::Clear();
    EXPECT_EQ(s.GetString("text"), "abc");
    EXPECT_EQ(s.GetInt("count"), 7);
    EXPECT_DOUBLE_EQ(s.GetNumber("ratio"), 0.5);
    // An integer also reads as a number, so 7 gives 7.0; the reverse fails for 2.5 below.
    EXPECT_DOUBLE_EQ(s.GetNumber("count"), 7.0);
    EXPECT_TRUE(s.GetBool("on"));
    EXPECT_EQ(s.GetStringArray("names"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.GetIntArray("range"), (std::vector<long long>{1, 2}));
    EXPECT_TRUE(s.Has("text"));
    EXPECT_FALSE(s.Has("absent"));

    EXPECT_EQ(s.GetString("absent", "d"), "d");
    EXPECT_EQ(s.GetInt("absent", 4), 4);
    EXPECT_EQ(s.GetIntArray("absent", {9}), std::vector<long long>{9});
    EXPECT_EQ(Warnings(), 0u) << "a missing key is not worth a warning";

    // From here each key exists but holds another kind. The log is not cleared in between, so
    // these eight lookups alone make up the count of 8 below.
    EXPECT_EQ(s.GetString("count", "d"), "d");
    EXPECT_EQ(s.GetInt("floaty", 4), 4);
    EXPECT_EQ(s.GetInt("quoted", 4), 4);
    EXPECT_FALSE(s.GetBool("count", false));
    EXPECT_DOUBLE_EQ(s.GetNumber("text", 1.5), 1.5);
    // One element of the wrong kind rejects the whole array: ["a", 1] gives the default both as
    // strings and as integers, never a shortened list.
    EXPECT_EQ(s.GetStringArray("mixed", {"z"}), std::vector<std::string>{"z"});
    EXPECT_EQ(s.GetIntArray("mixed", {9}), std::vector<long long>{9});
    EXPECT_EQ(s.GetIntArray("count", {9}), std::vector<long long>{9});
    EXPECT_EQ(Warnings(), 8u);
    EXPECT_TRUE(Log::Contains("\"floaty\" is not an integer"));
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Under wasm every process has the same pid: the random part keeps parallel tests apart.
        dir_ = std::filesystem::temp_directory_path() / ("hexfill-settings-" + std::to_string(::getpid()) +
                                                         "-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(dir_);
        Resources::SetAssetsDirectory(dir_.string());
        Log::Clear();
    }
    void TearDown() override {
        Resources::SetAssetsDirectory("");
        // Drops the settings that Settings::Game() keeps, which would otherwise carry over into
        // the next test.
        engine::Statics::ResetAll();
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load; a second call replaces the old content.
    void Write(const std::string& text) { std::ofstream(dir_ / "settings.json") << text; }

    std::filesystem::path dir_;
};

TEST_F(SettingsFileTest, AMissingOrBrokenFileMeansDefaultsWithOneLogLine) {
    // Nothing has been written yet, so the directory is empty: a missing file logs a warning, a
    // broken one an error.
    EXPECT_EQ(Settings::LoadFromAssets().GetString("analyticsUrl", "d"), "d");
    EXPECT_EQ(Warnings(), 1u);

    // The first text is cut off and does not parse; the second is valid JSON but an array, not an
    // object with keys.
    for (const char* broken : {"{\"analyticsUrl\": ", "[\"analyticsUrl\"]"}) {
        Log::Clear();
        Write(broken);
        EXPECT_EQ(Settings::LoadFromAssets().GetString("analyticsUrl", "d"), "d") << broken;
        EXPECT_EQ(Log::Texts(LogLevel::Error).size(), 1u) << broken;
    }
}

TEST_F(SettingsFileTest, TheGamesSettingsAreReadOnceUntilTheStaticsAreReset) {
    Write(R"({"analyticsUrl": "http://first"})");
    EXPECT_EQ(Settings::Game().GetString("analyticsUrl"), "http://first");
    Write(R"({"analyticsUrl": "http://second"})");
    EXPECT_EQ(Settings::Game().GetString("analyticsUrl"), "http://first");
    engine::Statics::ResetAll();
    EXPECT_EQ(Settings::Game().GetString("analyticsUrl"), "http://second");
}

TEST(ShippedSettingsTest, NameNoOutsideServiceAddress) {
    Resources::SetAssetsDirectory(HEXFILL_TEST_ASSETS_DIR);
    const Settings s = Settings::LoadFromAssets();
    // The values are already loaded into s, so the directory can be reset before the checks.
    Resources::SetAssetsDirectory("");
    EXPECT_TRUE(s.Has("remoteConfigUrl"));
    EXPECT_TRUE(s.Has("analyticsUrl"));
    // A missing key or one that is not a string would return "unset" and fail here.
    EXPECT_EQ(s.GetString("remoteConfigUrl", "unset"), "");
    EXPECT_EQ(s.GetString("analyticsUrl", "unset"), "");
}

}  // namespace
