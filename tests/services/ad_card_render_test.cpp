// An interstitial as the player sees it: the play scene drawn by the real SDL front end under the
// offscreen driver, the simulated network's ad on a full-screen card over it, and the back key
// closing it. The frames are kept as PNGs in the build's screenshots folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/headless/headless_audio.h"
#include "platform/outside/ad_network_registry.h"
#include "platform/outside/ad_network_simulator.h"
#include "platform/outside/outside_services.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/store/key_value_store.h"
#include "scenes/game_setup.h"
#include "services/ad_card_presenter.h"
#include "services/ads_manager.h"
#include "support/pixels.h"
#include "support/sdl_game_window.h"

namespace {

using namespace std::chrono_literals;
using hexfill::test::Luma;
using hexfill::test::PixelAt;

class AdCardRender : public ::testing::Test, protected hexfill::test::SdlGameWindow {
  protected:
    void SetUp() override {
        setenv(hexfill::AdsManager::SIMULATED_ADS_VARIABLE, "1", 1);
        OpenWindow("hexfill-ad");
    }

    void TearDown() override {
        unsetenv(hexfill::AdsManager::SIMULATED_ADS_VARIABLE);
        CloseWindow();
    }

    // Frames until the condition holds, bounded by the wall clock: the network's thread takes real time.
    bool FramesUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frames(1);
        }
        return true;
    }
};

TEST_F(AdCardRender, AnInterstitialCoversTheGameWithALightCardAndTheBackKeyClosesIt) {
    hexfill::scenes::GameOptions options;
    hexfill::scenes::PrepareGame(options);
    hexfill::scenes::StartGame(*host, options);
    Frames(3);
    auto* network = dynamic_cast<engine::AdNetworkSimulator*>(engine::AdNetworkRegistry::Shared());
    ASSERT_NE(network, nullptr) << "the shipped settings choose the simulated network";
    network->SetLoadLatency(0ms);
    engine::KeyValueStore::Current().SetInt(hexfill::AdsManager::GAME_PLAYED_KEY, 4);
    hexfill::AdsManager& ads = *hexfill::AdsManager::Instance();
    ads.LoadAdIfNeeded();
    ASSERT_TRUE(FramesUntil([&] { return ads.IsInterstitialReady(); }));
    const engine::RgbaImage before = Capture("play_before_interstitial.png");

    ads.ShowInterstitial();
    hexfill::AdCardPresenter& card = *hexfill::AdCardPresenter::Live();
    ASSERT_TRUE(FramesUntil([&] { return card.isShowing(); }));
    Frames(2);
    const engine::RgbaImage shown = Capture("interstitial_card.png");
    const int w = shown.width, h = shown.height;
    // The corner is the dimmed game; the middle of the card is its light face.
    EXPECT_LT(Luma(PixelAt(shown, 4, 4)), Luma(PixelAt(before, 4, 4)) * 0.5f + 0.01f);
    EXPECT_GT(Luma(PixelAt(shown, w * 8 / 10, h * 3 / 4)), 0.85f);

    host->PostKey({engine::KEY_BACK, true});
    Frames(1);
    host->PostKey({engine::KEY_BACK, false});
    Frames(2);
    EXPECT_FALSE(card.isShowing());
    const engine::RgbaImage after = Capture("play_after_interstitial.png");
    EXPECT_NEAR(Luma(PixelAt(after, 4, 4)), Luma(PixelAt(before, 4, 4)), 0.02f);
}

}  // namespace
