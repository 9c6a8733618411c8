#pragma once
// The game started headless the way the app starts it, on the play scene with its application-wide
// objects (the advertising manager, the ad card, the rate prompt, the alert panel ...), a real store
// file and outside services on the test's folder, optionally with an HTTP server on 127.0.0.1 as the
// remote values' side.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/play_test_support.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/outside/ad_network_registry.h"
#include "platform/outside/ad_network_simulator.h"
#include "platform/outside/outside_services.h"
#include "scenes/game_setup.h"
#include "scenes/scene_table.h"
#include "services/ads_manager.h"
#include "services/alert_panel.h"
#include "services/application_controller.h"
#include "services/services_init.h"

namespace hexfill::test {

class PlaySceneServicesTest : public StoreAndEngineTest {
  public:
    void TearDown() override {
        // The services first: their threads must not raise a flag after the reset.
        engine::OutsideServices::ResetCurrent();
        StoreAndEngineTest::TearDown();
        ::unsetenv(AdsManager::SIMULATED_ADS_VARIABLE);
    }

    // Fills the empty ad unit ids with the simulated network's test ids, as a developer's run does.
    static void UseSimulatedAds() { ::setenv(AdsManager::SIMULATED_ADS_VARIABLE, "1", 1); }

    // Opens the outside services (remote values from `remoteUrl`, none when empty) and starts the game
    // on the play scene; the first frames run, so every component has started.
    void StartGame(const std::string& remoteUrl = {}) {
        engine::OutsideServices::Options outside;
        outside.dataDirectory = dir().string();
        outside.endpoints = {remoteUrl, {}};
        outside.analytics.batchDelay = std::chrono::hours(1);
        engine::OutsideServices::SetCurrent(std::make_unique<engine::OutsideServices>(outside));
        runner().device().SetScreen(540, 960);
        scenes::GameOptions options;
        scenes::PrepareGame(options);
        scenes::StartGame(runner().host(), options);
        runner().Step(2);
    }

    // Ends the run as the app does and lets the next StartGame begin another on the same store file,
    // with no remote values kept from this one.
    void RestartGame() {
        engine::OutsideServices::ResetCurrent();
        Restart();
        engine::Log::Clear();
        std::filesystem::remove(dir() / std::string(engine::RemoteConfigService::CACHE_FILE_NAME));
    }

    // Steps frames until the condition holds, bounded by the wall clock rather than a frame count:
    // what the network's thread does takes real time however fast the frames go.
    bool StepUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds bound = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            runner().Step();
        }
        return true;
    }

    // Lets the network's thread deliver everything asked of it so far, and the main thread take
    // what it handed over.
    void Settle() {
        network().Drain();
        runner().Step(2);
    }

    void TapOn(const engine::Object* o) { runner().Tap(runner().ScreenPositionOf(o)); }
    void PressBackAndRest() {
        runner().KeyPress(engine::KEY_BACK);
        runner().StepSeconds(ApplicationController::BACK_KEY_COOL_DOWN + 0.05f);
    }

    // The game's network, as the shipped settings choose it: the simulated one, whose knobs (latency,
    // fill, draining) the tests turn.
    static engine::AdNetworkSimulator& network() {
        auto* simulator = dynamic_cast<engine::AdNetworkSimulator*>(engine::AdNetworkRegistry::Shared());
        if (!simulator) throw std::logic_error("the game's ad network is not the simulated one");
        return *simulator;
    }
    static AdsManager& ads() { return *AdsManager::Instance(); }
    static AlertPanel& panel() { return *AlertPanel::Live(); }
    static int activeScene() { return engine::SceneManager::GetActiveScene().buildIndex(); }
};

}  // namespace hexfill::test
