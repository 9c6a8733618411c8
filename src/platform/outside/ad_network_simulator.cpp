/*
 * Plays the part of an ad network: a load is answered after a set delay, and what should be on
 * screen is reported through events for others to draw. LoadAd goes to Load, and Show of a
 * full-screen ad to Present; both settle the outcome under the state's lock and post the callbacks
 * to the worker. Close and Watched come back from the drawing side and run the callbacks stored
 * with the ad that is up. Initialize has to come before a load that is meant to fill.
 */
#include "platform/outside/ad_network_simulator.h"

#include <atomic>
#include <cstdlib>
#include <future>
#include <mutex>
#include <utility>

#include "platform/engine/objects/log.h"

namespace engine {

// The mutex guards the plain fields; the two atomics are also used without it. One counter numbers
// banners and full-screen ads alike, so their ids do not collide.
struct AdNetworkSimulator::State {
    struct Presentation {
        PresentedAd ad;
        std::function<void()> onWatched;
        std::function<void()> onClosed;
        bool watched = false;
    };

    mutable std::mutex mutex;
    bool initialized = false;
    bool pauseOnBackground = false;
    std::string appId;
    std::chrono::milliseconds latency = DEFAULT_LOAD_LATENCY;
    std::optional<AdRequest> lastRequest;
    std::optional<Presentation> presented;
    std::atomic<bool> failLoads{false};
    std::atomic<uint64_t> nextId{0};
};

namespace {

bool EnvironmentSays(const char* name) {
    const char* value = std::getenv(name);
    return value && std::string_view(value) == "1";
}

}  // namespace

// ---- interstitial ----

class AdNetworkSimulator::SimulatedInterstitial final
    : public Interstitial,
      public std::enable_shared_from_this<SimulatedInterstitial> {
  public:
    SimulatedInterstitial(AdNetworkSimulator& network, std::string unitId)
        : network_(network), unitId_(std::move(unitId)) {}

    void LoadAd(const AdRequest& request) override {
        // The exchange comes last, so a destroyed or loaded ad does not get marked as loading, and
        // of two calls at once just one posts a load.
        if (destroyed_ || loaded_ || loading_.exchange(true)) return;
        network_.Load(unitId_, request, [self = shared_from_this()](const std::string& error) {
            // Cleared before the handlers run, so OnAdFailedToLoad may ask for another load right
            // away.
            self->loading_ = false;
            if (self->destroyed_) return;
            if (!error.empty()) {
                self->OnAdFailedToLoad.Raise({self->unitId_, error});
                return;
            }
            self->loaded_ = true;
            self->OnAdLoaded.Raise({self->unitId_, {}});
        });
    }

    bool IsLoaded() const override { return loaded_ && !destroyed_; }
    bool IsLoading() const override { return loading_ && !destroyed_; }

    // Present keeps these callbacks, and self with them, until the ad is closed, so the ad object
    // lives as long as it is up. The callbacks check destroyed_ again when they run, since Destroy
    // may come between the show and the callback.
    void Show() override {
        if (destroyed_ || !loaded_) return;
        auto self = shared_from_this();
        const uint64_t id = network_.Present(
            AdFormat::Interstitial, unitId_,
            [self] {
                if (!self->destroyed_) self->OnAdOpening.Raise({self->unitId_, {}});
            },
            {},
            [self] {
                if (!self->destroyed_) self->OnAdClosed.Raise({self->unitId_, {}});
            });
        // Spent once it is up; an ad already on the screen leaves this one loaded for later.
        if (id != 0) loaded_ = false;
    }

    // The flag goes up before the lists are cleared, so a load answered from here on stops at its
    // own check. An ad that is up stays up until Close, which then raises onDismiss but no
    // OnAdClosed.
    void Destroy() override {
        destroyed_ = true;
        loaded_ = false;
        OnAdLoaded.Clear();
        OnAdFailedToLoad.Clear();
        OnAdOpening.Clear();
        OnAdClosed.Clear();
        OnAdLeavingApplication.Clear();
    }

    const std::string& unitId() const override { return unitId_; }

  private:
    AdNetworkSimulator& network_;
    const std::string unitId_;
    std::atomic<bool> loading_{false}, loaded_{false}, destroyed_{false};
};

std::shared_ptr<AdNetwork::Interstitial> AdNetworkSimulator::CreateInterstitial(std::string unitId) {
    return std::make_shared<SimulatedInterstitial>(*this, std::move(unitId));
}

// ---- banner ----

class AdNetworkSimulator::SimulatedBanner final : public Banner,
                                                  public std::enable_shared_from_this<SimulatedBanner> {
  public:
    SimulatedBanner(AdNetworkSimulator& network, std::string unitId, AdSize size, AdPosition position)
        : network_(network),
          unitId_(std::move(unitId)),
          size_(size),
          position_(position),
          id_(++network.state_->nextId) {}

    // Loading again is allowed until Destroy. A failed reload leaves loaded_ as it was, so a
    // banner loaded earlier stays visible.
    void LoadAd(const AdRequest& request) override {
        if (destroyed_) return;
        network_.Load(unitId_, request, [self = shared_from_this()](const std::string& error) {
            if (self->destroyed_) return;
            if (!error.empty()) {
                self->OnAdFailedToLoad.Raise({self->unitId_, error});
                return;
            }
            self->loaded_ = true;
            self->OnAdLoaded.Raise({self->unitId_, {}});
            self->Announce();
        });
    }

    // Before the load is answered this just clears the hidden flag: the banner turns visible once
    // loaded_ is set too.
    void Show() override {
        if (destroyed_) return;
        hidden_ = false;
        Announce();
    }

    void Hide() override {
        if (destroyed_) return;
        hidden_ = true;
        Announce();
    }

    void Destroy() override {
        // A second call does nothing. The first one ends with a report of visible = false, which
        // tells the drawing side to take the banner down.
        if (destroyed_.exchange(true)) return;
        OnAdLoaded.Clear();
        OnAdFailedToLoad.Clear();
        OnAdOpening.Clear();
        OnAdClosed.Clear();
        OnAdLeavingApplication.Clear();
        Announce();
    }

    bool isLoaded() const override { return loaded_; }
    bool isVisible() const override { return loaded_ && !hidden_ && !destroyed_; }
    const std::string& unitId() const override { return unitId_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }

  private:
    void Announce() {
        // Read on the worker, in order with the loads, so the one who draws it always ends with the
        // last word.
        network_.Post([self = shared_from_this()] {
            self->network_.onBannerChanged.Raise(
                {self->id_, self->unitId_, self->position_, self->isVisible()});
        });
    }

    AdNetworkSimulator& network_;
    const std::string unitId_;
    const AdSize size_;
    const AdPosition position_;
    const uint64_t id_;
    std::atomic<bool> loaded_{false}, hidden_{false}, destroyed_{false};
};

std::shared_ptr<AdNetwork::Banner> AdNetworkSimulator::CreateBanner(std::string unitId, AdSize size,
                                                                    AdPosition position) {
    return std::make_shared<SimulatedBanner>(*this, std::move(unitId), size, position);
}

// ---- rewarded video ----

class AdNetworkSimulator::SimulatedRewardedVideo final : public RewardedVideo {
  public:
    // Its tasks capture this rather than a shared owner: the network owns the object and stops the
    // worker before its own members are destroyed.
    explicit SimulatedRewardedVideo(AdNetworkSimulator& network) : network_(network) {}

    void LoadAd(const AdRequest& request, const std::string& unitId) override {
        if (loaded_ || loading_.exchange(true)) return;
        {
            std::lock_guard lock(mutex_);
            // Under the lock because Show may read the string on another thread; the callbacks
            // carry their own copy, so a later load for another unit does not change what they
            // report.
            unitId_ = unitId;
        }
        network_.Load(unitId, request, [this, unitId](const std::string& error) {
            loading_ = false;
            if (!error.empty()) {
                OnAdFailedToLoad.Raise(this, {unitId, error});
                return;
            }
            loaded_ = true;
            OnAdLoaded.Raise(this, {unitId, {}});
        });
    }

    bool IsLoaded() const override { return loaded_; }

    void Show() override {
        if (!loaded_) return;
        std::string unitId;
        {
            std::lock_guard lock(mutex_);
            unitId = unitId_;
        }
        const uint64_t id = network_.Present(
            AdFormat::RewardedVideo, unitId,
            [this, unitId] {
                OnAdOpening.Raise(this, {unitId, {}});
                OnAdStarted.Raise(this, {unitId, {}});
            },
            [this] {
                OnAdRewarded.Raise(this, {"reward", 1});
            },
            [this, unitId] {
                OnAdClosed.Raise(this, {unitId, {}});
            });
        if (id != 0) loaded_ = false;
    }

  private:
    AdNetworkSimulator& network_;
    std::mutex mutex_;
    std::string unitId_;
    std::atomic<bool> loading_{false}, loaded_{false};
};

AdNetwork::RewardedVideo& AdNetworkSimulator::RewardBasedVideo() {
    return *rewardedVideo_;
}

// ---- the network ----

AdNetworkSimulator::AdNetworkSimulator()
    : state_(std::make_shared<State>()),
      rewardedVideo_(std::make_unique<SimulatedRewardedVideo>(*this)),
      worker_("Ad network") {
    // The rewarded video got a reference to a network still under construction, which holds
    // because its constructor merely stores it. SetFailLoads can override this start value later.
    state_->failLoads = EnvironmentSays("HEXFILL_SIMULATED_ADS_FAIL");
}

AdNetworkSimulator::~AdNetworkSimulator() {
    // Stopped here, while the members and the events of the base class still exist, since tasks on
    // the worker use them.
    worker_.Stop();
}

AdTestIds AdNetworkSimulator::testIds() const {
    return {std::string(TEST_APP_ID), std::string(TEST_BANNER_ID), std::string(TEST_INTERSTITIAL_ID),
            std::string(TEST_REWARDED_ID)};
}

void AdNetworkSimulator::Initialize(std::string appId) {
    std::lock_guard lock(state_->mutex);
    state_->initialized = true;
    state_->appId = std::move(appId);
}

bool AdNetworkSimulator::isInitialized() const {
    std::lock_guard lock(state_->mutex);
    return state_->initialized;
}

std::string AdNetworkSimulator::appId() const {
    std::lock_guard lock(state_->mutex);
    return state_->appId;
}

void AdNetworkSimulator::SetiOSAppPauseOnBackground(bool pause) {
    std::lock_guard lock(state_->mutex);
    state_->pauseOnBackground = pause;
}

bool AdNetworkSimulator::iOSAppPauseOnBackground() const {
    std::lock_guard lock(state_->mutex);
    return state_->pauseOnBackground;
}

void AdNetworkSimulator::SetFailLoads(bool fail) {
    state_->failLoads = fail;
}

bool AdNetworkSimulator::failLoads() const {
    return state_->failLoads;
}

// Loads already under way keep the due time they were given.
void AdNetworkSimulator::SetLoadLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(state_->mutex);
    state_->latency = latency;
}

std::optional<AdRequest> AdNetworkSimulator::lastRequest() const {
    std::lock_guard lock(state_->mutex);
    return state_->lastRequest;
}

void AdNetworkSimulator::Post(std::function<void()> task) {
    worker_.Post(std::move(task));
}

void AdNetworkSimulator::Load(const std::string& unitId, const AdRequest& request,
                              std::function<void(std::string)> then) {
    // What the load will answer is settled when it is asked for, as a server answers the request it got.
    std::string error;
    std::chrono::milliseconds latency;
    {
        std::lock_guard lock(state_->mutex);
        state_->lastRequest = request;
        latency = state_->latency;
        // The first reason that applies wins; an empty error means the ad fills.
        if (!state_->initialized)
            error = NOT_INITIALISED;
        else if (unitId.empty())
            error = NO_UNIT_ID;
        else if (state_->failLoads)
            error = NO_FILL;
    }
    // Taken when the load is asked for, so delays do not add up: with 100 ms of latency, loads
    // asked for at 0 and 10 ms are due at 100 and 110.
    const auto due = std::chrono::steady_clock::now() + latency;
    Post([this, due, error = std::move(error), then = std::move(then)] {
        // A network that is shutting down answers nothing.
        if (!worker_.WaitUntil(due)) return;
        then(error);
    });
}

// Takes the screen on the caller's thread, so presented() reports the ad before the worker has
// raised anything, and a second Show right after is refused with 0. Ids start at 1, which keeps 0
// free for that answer.
uint64_t AdNetworkSimulator::Present(AdFormat format, const std::string& unitId,
                                     std::function<void()> onOpened, std::function<void()> onWatched,
                                     std::function<void()> onClosed) {
    PresentedAd ad;
    {
        std::lock_guard lock(state_->mutex);
        // One full-screen ad at a time, as on a phone.
        if (state_->presented) return 0;
        ad = {++state_->nextId, format, unitId};
        state_->presented = State::Presentation{ad, std::move(onWatched), std::move(onClosed)};
    }
    Post([this, ad, onOpened = std::move(onOpened)] {
        if (onOpened) onOpened();
        if (!onPresent.HasHandlers()) {
            Log::Warning("Ad network: nothing draws full-screen ads; the ad closes at once");
            // In this same task: whoever waits for the tasks posted so far sees it closed.
            CloseOnWorker(ad.id);
            return;
        }
        onPresent.Raise(ad);
    });
    return ad.id;
}

void AdNetworkSimulator::Close(uint64_t presentedId) {
    Post([this, presentedId] { CloseOnWorker(presentedId); });
}

// The id check makes a late or repeated Close do nothing: with ad 7 gone and ad 8 up, Close(7)
// leaves 8 alone.
void AdNetworkSimulator::CloseOnWorker(uint64_t presentedId) {
    std::optional<State::Presentation> closing;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->presented || state_->presented->ad.id != presentedId) return;
        closing = std::move(state_->presented);
        // Moving out of an optional leaves it engaged, so the reset is what frees the screen. That
        // happens before the handlers run, so OnAdClosed may show the next ad.
        state_->presented.reset();
    }
    onDismiss.Raise(closing->ad);
    if (closing->onClosed) closing->onClosed();
}

// Grants the reward once per showing. A Watched that reaches the worker after the Close finds no
// matching ad and grants nothing, so the drawing side has to send Watched first.
void AdNetworkSimulator::Watched(uint64_t presentedId) {
    Post([this, presentedId] {
        std::function<void()> onWatched;
        {
            std::lock_guard lock(state_->mutex);
            auto& shown = state_->presented;
            if (!shown || shown->ad.id != presentedId || shown->watched) return;
            shown->watched = true;
            onWatched = shown->onWatched;
        }
        if (onWatched) onWatched();
    });
}

std::optional<PresentedAd> AdNetworkSimulator::presented() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->presented) return std::nullopt;
    return state_->presented->ad;
}

// Waits until the worker has run a marker task posted behind the earlier ones. It must not be
// called on the worker itself, which would then wait for a task it has yet to run.
void AdNetworkSimulator::Drain() {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    if (!worker_.Post([done] { done->set_value(); })) return;
    finished.wait();
}

}  // namespace engine
