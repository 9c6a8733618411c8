#pragma once
// The application-wide advertising manager over the ad network: it initialises the network, builds
// every ad request, keeps one interstitial, one banner and the network's shared rewarded video, paces
// the interstitials, reloads the interstitial after it was shown, and turns the rewarded video's
// callbacks into the game's own events.
//
// Pacing: every ShowInterstitial counts one more request under "GamePlayed" (kept for the life of
// the installation). An interstitial is shown only from the request "interstitial_start_at" on and
// only when more than "interstitial_delay" seconds of the device clock have passed since the last one
// shown in this run; both are remote values, a bad one falls back to its default.
//
// The network is whichever the settings choose (AdNetworkRegistry); with none, every ad is off. Unit
// ids are settings, empty by default, and an empty id turns that kind of ad off. With
// HEXFILL_SIMULATED_ADS=1 in the environment every empty id is filled with the network's test id.
//
// Threads: the network calls back on its own thread. There the handlers only set the reward flag or
// write a log line; everything else (every event of the game, every delayed call) is handed to the
// main thread through the dispatcher's queue. The events below may be subscribed to from any thread
// and are raised on the main thread.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/objects/singleton.h"
#include "platform/outside/ad_network.h"

namespace hexfill {

class AdsManager : public engine::Singleton<AdsManager> {
  public:
    using RewardedVideo = engine::AdNetwork::RewardedVideo;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The saved count of interstitial requests.
    static constexpr std::string_view GAME_PLAYED_KEY = "GamePlayed";
    // Seconds of game time from a rewarded video's close to its outcome events, and to the reload.
    static constexpr float REWARD_OUTCOME_DELAY = 0.5f;
    static constexpr float RELOAD_AFTER_REWARDED_DELAY = 2.0f;
    // Seconds of game time from an interstitial's close to the request of the next one.
    static constexpr float RELOAD_AFTER_INTERSTITIAL_DELAY = 0.5f;
    // The environment variable that fills empty unit ids with the network's test ids.
    static constexpr const char* SIMULATED_ADS_VARIABLE = "HEXFILL_SIMULATED_ADS";

    // The rewarded video's outcome, raised 0.5 s after it closed: exactly one of onAdSkipped and
    // onAdRewarded, then onAdClosed. onAdLoaded follows each load of the rewarded video.
    static engine::AdEvent<RewardedVideo*, const engine::AdEventArgs&> onAdSkipped;
    static engine::AdEvent<RewardedVideo*, const engine::AdEventArgs&> onAdClosed;
    static engine::AdEvent<RewardedVideo*, const engine::AdEventArgs&> onAdLoaded;
    static engine::AdEvent<> onAdRewarded;

    // The ids of the platform the game runs on, read from the settings when the manager becomes the
    // instance (the iOS ones on iOS, the Android ones everywhere else).
    std::string appId, bannerId, interstitialUnitId, rewardedUnitId;
    // The developer's test phones, which must only ever get test ads.
    std::vector<std::string> testDeviceIds;
    // The device's local clock; tests set their own.
    Clock clock = [] { return std::chrono::system_clock::now(); };

    void Init();
    engine::AdRequest CreateAdRequest() const;

    void RequestInterstitial();
    // Requests an interstitial unless one is loaded already.
    void LoadAdIfNeeded();
    bool IsInterstitialReady() const;
    // Whether the interstitial asked for is still waiting for the network's answer.
    bool IsInterstitialLoading() const;
    // The paced show.
    void ShowInterstitial();

    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    // A banner exists; it need not have loaded.
    bool IsBannerReady() const;

    void RequestRewardedVideo();
    bool IsRewardedVideoReady() const;
    void ShowRewardedVideo();

    // Whether the current rewarded video has granted its reward.
    bool isRewarded() const { return rewarded_->load(); }
    const std::shared_ptr<engine::AdNetwork::Interstitial>& interstitial() const { return interstitial_; }
    const std::shared_ptr<engine::AdNetwork::Banner>& bannerView() const { return bannerView_; }
    // The network the ads come from; empty when ads are off.
    engine::AdNetwork* network() const { return network_; }

  protected:
    void OnClaimed() override;
    void OnDestroy() override;

  private:
    void ReadSettings();
    void RaiseRewardedOutcome(RewardedVideo* sender, const engine::AdEventArgs& args);
    static void ResetEvents();

    engine::AdNetwork* network_ = nullptr;
    std::shared_ptr<engine::AdNetwork::Interstitial> interstitial_;
    std::shared_ptr<engine::AdNetwork::Banner> bannerView_;
    RewardedVideo* rewardBasedVideo_ = nullptr;
    std::vector<std::function<void()>> rewardedUnsubscribers_;
    std::optional<std::chrono::system_clock::time_point> lastShowInterstitialTime_;
    // Shared with the handlers on the network's thread, which may outlive this component by a call.
    std::shared_ptr<std::atomic<bool>> rewarded_ = std::make_shared<std::atomic<bool>>(false);
    bool initialised_ = false;
};

}  // namespace hexfill
