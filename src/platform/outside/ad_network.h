#pragma once
// What the game asks of an ad network, whichever one it is: initialisation, ad requests,
// interstitials, banners and one shared rewarded-video object, with their callbacks. A network
// delivers every callback on a thread of its own, never on the caller's, so a handler may only set
// atomics or hand its work to the main thread.
//
// A network that cannot draw in the game's window (the simulated one, or any that is no native SDK)
// asks for its full-screen ads to be drawn by raising onPresent; whoever draws the ad answers with
// Close, and for a rewarded video with Watched once it has played. onDismiss follows every close. A
// network that draws its own ads never raises them. Banners are reported the same way through
// onBannerChanged.
//
// Every operation is safe from any thread. Ads must not outlive the network that made them; releasing
// an ad while one of its callbacks is under way is safe, and after Destroy it raises nothing more
// that had not already started. AdNetworkRegistry makes the network the settings name.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/outside/ad_event.h"

namespace engine {

// What a request for an ad carries: the devices that must only ever get test ads, and whether the ad
// is for a child-directed audience.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::optional<bool> tagForChildDirectedTreatment;

    class Builder;
};

// Builds a request as the SDKs' builders do, one setting at a time.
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

// A full-screen ad as the one who draws it sees it.
struct PresentedAd {
    uint64_t id = 0;  // to answer Close and Watched with
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
};

// The banner as the one who draws it sees it.
struct BannerState {
    uint64_t id = 0;
    std::string unitId;
    AdPosition position = AdPosition::Bottom;
    bool visible = false;  // loaded and not hidden
};

// A network's own ids that always serve test ads, for a developer's run without ids of their own.
struct AdTestIds {
    std::string appId, bannerId, interstitialId, rewardedId;
};

class AdNetwork {
  public:
    class Interstitial;
    class Banner;
    class RewardedVideo;

    virtual ~AdNetwork() = default;

    virtual AdTestIds testIds() const = 0;
    // The test-device id that stands for every simulator and emulator.
    virtual std::string simulatorTestDevice() const = 0;

    // Loads asked for before initialisation fail.
    virtual void Initialize(std::string appId) = 0;
    // Whether the app is paused while a full-screen ad is up (an iOS habit).
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;

    // Made on the caller's thread; their callbacks arrive on the network's.
    virtual std::shared_ptr<Interstitial> CreateInterstitial(std::string unitId) = 0;
    virtual std::shared_ptr<Banner> CreateBanner(std::string unitId, AdSize size, AdPosition position) = 0;
    // The one rewarded-video object of the network, shared by every caller.
    virtual RewardedVideo& RewardBasedVideo() = 0;

    // The drawing side, for a network that does not draw its own ads; raised on the network's thread.
    AdEvent<const PresentedAd&> onPresent;
    AdEvent<const PresentedAd&> onDismiss;
    AdEvent<const BannerState&> onBannerChanged;
    // The player closed the full-screen ad with this id; nothing when it is no longer up.
    virtual void Close(uint64_t presentedId) = 0;
    // The rewarded video with this id has played to its end: its reward is granted.
    virtual void Watched(uint64_t presentedId) = 0;
    // The full-screen ad that is up, if any.
    virtual std::optional<PresentedAd> presented() const = 0;
};

// One interstitial: load once, show once. Its callbacks carry its unit id.
class AdNetwork::Interstitial {
  public:
    virtual ~Interstitial() = default;

    AdEvent<const AdEventArgs&> OnAdLoaded;
    AdEvent<const AdEventArgs&> OnAdFailedToLoad;
    AdEvent<const AdEventArgs&> OnAdOpening;
    AdEvent<const AdEventArgs&> OnAdClosed;
    AdEvent<const AdEventArgs&> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Asked for and not answered yet.
    virtual bool IsLoading() const = 0;
    // Shows it when loaded; it is spent from then on. Nothing when it is not loaded.
    virtual void Show() = 0;
    // Releases it: no callback that has not started yet is raised any more.
    virtual void Destroy() = 0;
    virtual const std::string& unitId() const = 0;
};

// One banner view; loaded, it is visible until hidden.
class AdNetwork::Banner {
  public:
    virtual ~Banner() = default;

    AdEvent<const AdEventArgs&> OnAdLoaded;
    AdEvent<const AdEventArgs&> OnAdFailedToLoad;
    AdEvent<const AdEventArgs&> OnAdOpening;
    AdEvent<const AdEventArgs&> OnAdClosed;
    AdEvent<const AdEventArgs&> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual bool isLoaded() const = 0;
    virtual bool isVisible() const = 0;
    virtual const std::string& unitId() const = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;
};

// The shared rewarded-video object: loaded for a unit id, shown once per load. Its callbacks carry
// the object itself as their sender.
class AdNetwork::RewardedVideo {
  public:
    virtual ~RewardedVideo() = default;

    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdLoaded;
    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdFailedToLoad;
    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdOpening;
    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdStarted;
    AdEvent<RewardedVideo*, const AdReward&> OnAdRewarded;
    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdClosed;
    AdEvent<RewardedVideo*, const AdEventArgs&> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

}  // namespace engine
