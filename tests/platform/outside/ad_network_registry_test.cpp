// Which ad network the game gets: the one the settings name (the simulated one when they name none),
// one a front end registered and chose in the settings' place, and no network at all, with one log
// line per run, for a name no network has.
#include "platform/outside/ad_network_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/files/resources.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"
#include "platform/outside/ad_network_simulator.h"
#include "platform/outside/outside_test_support.h"

namespace {

using engine::AdNetworkRegistry;
using engine::AdNetworkSimulator;
using engine::Log;

class AdNetworkRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        Log::SetEchoToStderr(false);
        engine::Resources::SetAssetsDirectory(assets.Path());
    }
    void TearDown() override {
        AdNetworkRegistry::Choose("");
        engine::Statics::ResetAll();
        engine::Resources::SetAssetsDirectory("");
        Log::SetEchoToStderr(true);
    }

    // A new run whose settings say this (the settings and the network are read again).
    void RunWithSettings(const std::string& json) {
        engine::Statics::ResetAll();
        assets.Write("settings.json", json);
        Log::Clear();
    }
    static size_t ErrorsAbout(const std::string& fragment) {
        size_t n = 0;
        for (const std::string& line : Log::Texts(engine::LogLevel::Error))
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }

    hexfill::test::TempDir assets;
};

TEST_F(AdNetworkRegistryTest, TheSettingNamesTheNetworkAndAnUnknownNameTurnsAdsOffWithOneLine) {
    struct Case {
        const char* what;
        const char* settings;
        bool simulated;  // else ads are off
    };
    const std::vector<Case> cases = {
        {"no setting", "{}", true},
        {"the simulated network", R"({"adNetwork": "simulated"})", true},
        {"a network this build lacks", R"({"adNetwork": "elsewhere"})", false},
        {"an empty name", R"({"adNetwork": ""})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunWithSettings(c.settings);
        engine::AdNetwork* network = AdNetworkRegistry::Shared();
        EXPECT_EQ(AdNetworkRegistry::Shared(), network) << "one network for the run";
        if (c.simulated) {
            EXPECT_NE(dynamic_cast<AdNetworkSimulator*>(network), nullptr);
            EXPECT_TRUE(Log::Texts(engine::LogLevel::Error).empty());
        } else {
            EXPECT_EQ(network, nullptr);
            EXPECT_EQ(ErrorsAbout("ads are off"), 1u) << "asked twice, said once";
            EXPECT_EQ(ErrorsAbout("simulated"), 1u) << "it names the networks there are";
        }
    }
}

TEST_F(AdNetworkRegistryTest, AFrontEndsOwnNetworkIsChosenByTheSettingOrInItsPlace) {
    // Another simulated network, told apart by the app id it starts with, stands for a front end's own.
    AdNetworkRegistry::Register("front end", [] {
        auto network = std::make_unique<AdNetworkSimulator>();
        network->Initialize("own");
        return network;
    });
    EXPECT_EQ(AdNetworkRegistry::Names(), (std::vector<std::string>{"front end", "simulated"}));
    auto own = [] {
        auto* network = dynamic_cast<AdNetworkSimulator*>(AdNetworkRegistry::Shared());
        return network && network->appId() == "own";
    };

    RunWithSettings(R"({"adNetwork": "front end"})");
    EXPECT_TRUE(own()) << "named by the setting";

    RunWithSettings(R"({"adNetwork": "simulated"})");
    EXPECT_FALSE(own());
    AdNetworkRegistry::Choose("front end");
    EXPECT_FALSE(own()) << "the network of a run is kept for the run";
    RunWithSettings(R"({"adNetwork": "simulated"})");
    EXPECT_TRUE(own()) << "the front end's choice takes the place of the setting";

    AdNetworkRegistry::Choose("");
    RunWithSettings(R"({"adNetwork": "simulated"})");
    EXPECT_FALSE(own()) << "an empty choice leaves it to the setting again";
}

}  // namespace
