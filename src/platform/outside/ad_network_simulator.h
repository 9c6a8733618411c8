#pragma once
// The ad network the game talks to: a simulated one, with the surface of a mobile advertising SDK
// (initialisation, ad requests, interstitials, banners and one shared rewarded-video object) and the
// habits of a real one. Loads take a while and every callback is delivered on the network's own
// worker thread, never on the caller's. It can be told to fail its loads, to see the game without fill.
//
// The network has no window of its own: a full-screen ad is "presented" by raising onPresent (on the
// worker thread), and whoever draws it in the game's window reports back with Close, and for a
// rewarded video with Watched once the video has played. onDismiss follows every close. With nobody
// listening to onPresent, a shown ad closes at once, so a run without a presenter never hangs on one.
//
// Every operation is safe from any thread. Ads must not outlive the network that made them. Ad objects
// are shared: a task on the worker keeps the one
// it works on alive, so releasing an ad while a callback is under way is safe; after Destroy the ad
// raises nothing more that had not already started.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/guard.h"
#include "platform/outside/worker_thread.h"

namespace engine {

// A list of handlers that any thread may change while another raises it. A raise calls a snapshot
// taken under the lock, outside it, so a handler may add or remove handlers, or raise other events.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Handler handler) {
        std::lock_guard lock(mutex_);
        const Id id = ++nextId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    // False when no handler had this id.
    bool Remove(Id id) {
        std::lock_guard lock(mutex_);
        return std::erase_if(handlers_, [id](const auto& h) { return h.first == id; }) > 0;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    bool HasHandlers() const {
        std::lock_guard lock(mutex_);
        return !handlers_.empty();
    }
    // Handlers run in the order they were added; one that throws is logged and the others still run.
    void Raise(Args... args) const {
        std::vector<std::pair<Id, Handler>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (const auto& entry : snapshot) Guard("AdEvent", [&] { entry.second(args...); });
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Id, Handler>> handlers_;
    Id nextId_ = 0;
};

// What a request for an ad carries: the devices that must only ever get test ads, and whether the ad
// is for a child-directed audience.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::optional<bool> tagForChildDirectedTreatment;

    class Builder;
};

// Builds a request as the SDK's builder does, one setting at a time.
class AdRequest::Builder {
  public:
    Builder& AddTestDevice(std::string deviceId) {
        request_.testDevices.push_back(std::move(deviceId));
        return *this;
    }
    Builder& TagForChildDirectedTreatment(bool tag) {
        request_.tagForChildDirectedTreatment = tag;
        return *this;
    }
    AdRequest Build() const { return request_; }

  private:
    AdRequest request_;
};

// The arguments of an ad's callbacks: the unit it belongs to and, for a failed load, why.
struct AdEventArgs {
    std::string unitId;
    std::string message;
};

// What a rewarded video grants; the game uses neither field.
struct AdReward {
    std::string type;
    double amount = 0;
};

enum class AdFormat { Interstitial, RewardedVideo };
// Banners: the full-width adaptive size at the top or the bottom of the screen.
enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };

// A full-screen ad as the presenter sees it.
struct PresentedAd {
    uint64_t id = 0;  // to answer Close and Watched with
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
};

// The banner as the presenter sees it.
struct BannerState {
    uint64_t id = 0;
    std::string unitId;
    AdPosition position = AdPosition::Bottom;
    bool visible = false;  // loaded and not hidden
};

class AdNetworkSimulator {
  public:
    // The network's own test ids: they always serve test ads.
    static constexpr std::string_view TEST_APP_ID = "sim-app-0000000000~0000000000";
    static constexpr std::string_view TEST_BANNER_ID = "sim-banner-test";
    static constexpr std::string_view TEST_INTERSTITIAL_ID = "sim-interstitial-test";
    static constexpr std::string_view TEST_REWARDED_ID = "sim-rewarded-test";
    // The test-device constant that stands for every simulator and emulator.
    static constexpr std::string_view SIMULATOR_TEST_DEVICE = "SIMULATOR";
    // The failure messages of a load.
    static constexpr std::string_view NO_FILL = "No fill";
    static constexpr std::string_view NOT_INITIALISED = "The ad network is not initialised";
    static constexpr std::string_view NO_UNIT_ID = "No ad unit id";
    // How long a load takes unless told otherwise.
    static constexpr std::chrono::milliseconds DEFAULT_LOAD_LATENCY{250};

    class Interstitial;
    class Banner;
    class RewardedVideo;

    AdNetworkSimulator();
    // Stops the worker: tasks not yet started are dropped, a running callback finishes first.
    ~AdNetworkSimulator();
    AdNetworkSimulator(const AdNetworkSimulator&) = delete;
    AdNetworkSimulator& operator=(const AdNetworkSimulator&) = delete;

    // The process-wide network, made on first use. The engine's reset point replaces it by a fresh
    // one (its worker stopped and joined first), failing loads and latency included.
    static AdNetworkSimulator& Shared();

    // Initialisation. Loads asked for before it fail with NOT_INITIALISED. `done` runs on the worker.
    void Initialize(std::string appId, std::function<void()> done = {});
    bool isInitialized() const;
    std::string appId() const;
    // Whether the app is paused while a full-screen ad is up (an iOS habit; recorded only).
    void SetiOSAppPauseOnBackground(bool pause);
    bool iOSAppPauseOnBackground() const;

    // Every later load fails with NO_FILL while this is on. HEXFILL_SIMULATED_ADS_FAIL=1 in the
    // environment turns it on for the whole run.
    void SetFailLoads(bool fail);
    bool failLoads() const;
    void SetLoadLatency(std::chrono::milliseconds latency);

    // Made on the caller's thread; their callbacks arrive on the worker.
    std::shared_ptr<Interstitial> CreateInterstitial(std::string unitId);
    std::shared_ptr<Banner> CreateBanner(std::string unitId, AdSize size, AdPosition position);
    // The one rewarded-video object of the network, shared by every caller.
    RewardedVideo& RewardBasedVideo();

    // The request of the latest load of any ad, for a look at what the game asks for.
    std::optional<AdRequest> lastRequest() const;

    // The presenter's side. onPresent asks for a full-screen ad to be drawn; onDismiss says that it
    // closed. onBannerChanged follows every change of a banner's visibility. All on the worker.
    AdEvent<const PresentedAd&> onPresent;
    AdEvent<const PresentedAd&> onDismiss;
    AdEvent<const BannerState&> onBannerChanged;
    // The player closed the full-screen ad with this id; nothing when it is no longer up.
    void Close(uint64_t presentedId);
    // The rewarded video with this id has played to its end: its reward is granted.
    void Watched(uint64_t presentedId);
    // The full-screen ad that is up, if any.
    std::optional<PresentedAd> presented() const;

    // Blocks until every task posted so far has run (tests and shutdown; never from the worker).
    void Drain();

  private:
    struct State;
    friend class Interstitial;
    friend class Banner;
    friend class RewardedVideo;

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
    std::unique_ptr<RewardedVideo> rewardedVideo_;
    WorkerThread worker_;  // last: stopped first
};

// One interstitial: load once, show once. Its callbacks carry its unit id.
class AdNetworkSimulator::Interstitial : public std::enable_shared_from_this<Interstitial> {
  public:
    Interstitial(AdNetworkSimulator& network, std::string unitId);

    AdEvent<const AdEventArgs&> OnAdLoaded;
    AdEvent<const AdEventArgs&> OnAdFailedToLoad;
    AdEvent<const AdEventArgs&> OnAdOpening;
    AdEvent<const AdEventArgs&> OnAdClosed;
    AdEvent<const AdEventArgs&> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Asked for and not answered yet.
    bool IsLoading() const { return loading_ && !destroyed_; }
    // Presents it when loaded; it is spent from then on. Nothing when it is not loaded.
    void Show();
    // Releases it: no callback that has not started yet is raised any more.
    void Destroy();
    const std::string& unitId() const { return unitId_; }

  private:
    AdNetworkSimulator& network_;
    const std::string unitId_;
    std::atomic<bool> loading_{false}, loaded_{false}, destroyed_{false};
};

// One banner view; loaded, it is visible until hidden.
class AdNetworkSimulator::Banner : public std::enable_shared_from_this<Banner> {
  public:
    Banner(AdNetworkSimulator& network, std::string unitId, AdSize size, AdPosition position);

    AdEvent<const AdEventArgs&> OnAdLoaded;
    AdEvent<const AdEventArgs&> OnAdFailedToLoad;
    AdEvent<const AdEventArgs&> OnAdOpening;
    AdEvent<const AdEventArgs&> OnAdClosed;
    AdEvent<const AdEventArgs&> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return loaded_ && !hidden_ && !destroyed_; }
    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

  private:
    void Announce();

    AdNetworkSimulator& network_;
    const std::string unitId_;
    const AdSize size_;
    const AdPosition position_;
    const uint64_t id_;
    std::atomic<bool> loaded_{false}, hidden_{false}, destroyed_{false};
};

// The shared rewarded-video object: loaded for a unit id, shown once per load.
class AdNetworkSimulator::RewardedVideo {
  public:
    explicit RewardedVideo(AdNetworkSimulator& network) : network_(network) {}

    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdLoaded;
    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdFailedToLoad;
    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdOpening;
    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdStarted;
    AdEvent<RewardedVideo*, const AdReward&> OnAdRewarded;
    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdClosed;
    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request, const std::string& unitId);
    bool IsLoaded() const { return loaded_; }
    void Show();

  private:
    AdNetworkSimulator& network_;
    std::mutex mutex_;
    std::string unitId_;
    std::atomic<bool> loading_{false}, loaded_{false};
};

}  // namespace engine
