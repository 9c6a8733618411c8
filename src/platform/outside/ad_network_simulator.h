#pragma once
// A simulated ad network with the habits of a real one: loads take a while and every callback is
// delivered on the network's own worker thread. It can be told to fail its loads, to see the game
// without fill. It has no window of its own: its full-screen ads and banners are drawn by whoever
// listens to onPresent and onBannerChanged; with nobody listening to onPresent, a shown ad closes
// at once, so a run without anyone to draw it never hangs on one.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/outside/ad_network.h"
#include "platform/outside/worker_thread.h"

namespace engine {

class AdNetworkSimulator final : public AdNetwork {
  public:
    // The network's own test ids: they always serve test ads.
    static constexpr std::string_view TEST_APP_ID = "sim-app-0000000000~0000000000";
    static constexpr std::string_view TEST_BANNER_ID = "sim-banner-test";
    static constexpr std::string_view TEST_INTERSTITIAL_ID = "sim-interstitial-test";
    static constexpr std::string_view TEST_REWARDED_ID = "sim-rewarded-test";
    static constexpr std::string_view SIMULATOR_TEST_DEVICE = "SIMULATOR";
    // The failure messages of a load.
    static constexpr std::string_view NO_FILL = "No fill";
    static constexpr std::string_view NOT_INITIALISED = "The ad network is not initialised";
    static constexpr std::string_view NO_UNIT_ID = "No ad unit id";
    // How long a load takes unless told otherwise.
    static constexpr std::chrono::milliseconds DEFAULT_LOAD_LATENCY{250};

    AdNetworkSimulator();
    // Stops the worker: tasks not yet started are dropped, a running callback finishes first.
    ~AdNetworkSimulator() override;
    AdNetworkSimulator(const AdNetworkSimulator&) = delete;
    AdNetworkSimulator& operator=(const AdNetworkSimulator&) = delete;

    AdTestIds testIds() const override;
    std::string simulatorTestDevice() const override { return std::string(SIMULATOR_TEST_DEVICE); }

    void Initialize(std::string appId) override;
    bool isInitialized() const;
    std::string appId() const;
    void SetiOSAppPauseOnBackground(bool pause) override;
    bool iOSAppPauseOnBackground() const;

    // Every later load fails with NO_FILL while this is on. HEXFILL_SIMULATED_ADS_FAIL=1 in the
    // environment turns it on for the whole run.
    void SetFailLoads(bool fail);
    bool failLoads() const;
    void SetLoadLatency(std::chrono::milliseconds latency);

    std::shared_ptr<Interstitial> CreateInterstitial(std::string unitId) override;
    std::shared_ptr<Banner> CreateBanner(std::string unitId, AdSize size, AdPosition position) override;
    RewardedVideo& RewardBasedVideo() override;

    // The request of the latest load of any ad, for a look at what the game asks for.
    std::optional<AdRequest> lastRequest() const;

    void Close(uint64_t presentedId) override;
    void Watched(uint64_t presentedId) override;
    std::optional<PresentedAd> presented() const override;

    // Blocks until every task posted so far has run (tests and shutdown; never from the worker).
    void Drain();

  private:
    struct State;
    class SimulatedInterstitial;
    class SimulatedBanner;
    class SimulatedRewardedVideo;

    // Answers a load on the worker after the load latency: `then(error)` gets the failure message,
    // empty on success.
    void Load(const std::string& unitId, const AdRequest& request, std::function<void(std::string)> then);
    // Puts a full-screen ad up: `onOpened` on the worker as it goes up, `onWatched` when it has played
    // (a rewarded video), `onClosed` as it goes. 0 when another one is up already.
    uint64_t Present(AdFormat format, const std::string& unitId, std::function<void()> onOpened,
                     std::function<void()> onWatched, std::function<void()> onClosed);
    // Takes the ad down and tells its listeners; on the worker.
    void CloseOnWorker(uint64_t presentedId);
    void Post(std::function<void()> task);

    std::shared_ptr<State> state_;
    std::unique_ptr<SimulatedRewardedVideo> rewardedVideo_;
    WorkerThread worker_;  // last: stopped first
};

}  // namespace engine
