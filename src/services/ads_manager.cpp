/*
 * Connects the game to the ad network: it reads the unit ids, keeps the ad objects and decides
 * when an interstitial may appear. OnClaimed finds the network, reads the settings and then runs
 * Init, which subscribes to the shared rewarded video. Network handlers that lead to game events
 * or reloads go through the main thread's queue, and those that need the manager reach it through
 * a handle that may have become empty. Each interstitial or banner request replaces the previous
 * object, and OnDestroy releases both and removes the rewarded handlers.
 */
#include "services/ads_manager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "framework/behaviour_extensions.h"
#include "framework/main_thread_dispatcher.h"
#include "platform/engine/device/settings.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"
#include "platform/outside/ad_network_registry.h"
#include "platform/store/key_value_store.h"
#include "rules/saturating.h"
#include "services/remote_config_key.h"
#include "services/services_init.h"

namespace hexfill {

using engine::AdEventArgs;

engine::AdEvent<AdsManager::RewardedVideo*, const AdEventArgs&> AdsManager::onAdSkipped;
engine::AdEvent<AdsManager::RewardedVideo*, const AdEventArgs&> AdsManager::onAdClosed;
engine::AdEvent<AdsManager::RewardedVideo*, const AdEventArgs&> AdsManager::onAdLoaded;
engine::AdEvent<> AdsManager::onAdRewarded;

namespace {

// The events are static and would keep their subscribers after a manager is gone, so they are
// emptied when the engine resets its statics. The variable exists only so that its initialiser
// registers this reset.
[[maybe_unused]] const bool eventsReset = engine::Statics::OnReset([] {
    AdsManager::onAdSkipped.Clear();
    AdsManager::onAdClosed.Clear();
    AdsManager::onAdLoaded.Clear();
    AdsManager::onAdRewarded.Clear();
});

bool SimulatedAdsWanted() {
    const char* value = std::getenv(AdsManager::SIMULATED_ADS_VARIABLE);
    // Only the exact value "1" counts; an unset variable or a word such as "true" leaves the test
    // ids out.
    return value && std::string_view(value) == "1";
}

// The id of the platform's setting, or the network's test id when it is empty and test ads were
// asked for (`testId` is empty otherwise).
std::string UnitId(const engine::Settings& settings, bool ios, std::string_view androidKey,
                   std::string_view iosKey, const std::string& testId) {
    std::string id = settings.GetString(ios ? iosKey : androidKey);
    return id.empty() ? testId : id;
}

}  // namespace

void AdsManager::OnClaimed() {
    // The order matters: ReadSettings takes test ids from the network, and Init passes the network
    // the appId that ReadSettings fills.
    network_ = engine::AdNetworkRegistry::Shared();
    ReadSettings();
    Init();
}

void AdsManager::ReadSettings() {
    const engine::Settings& settings = engine::Settings::Game();
    const bool ios = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
    // Without a network, or without the environment variable, the test ids stay at their defaults
    // and an empty setting stays empty.
    const engine::AdTestIds test =
        network_ && SimulatedAdsWanted() ? network_->testIds() : engine::AdTestIds{};
    appId = UnitId(settings, ios, "adsAndroidAppId", "adsIosAppId", test.appId);
    bannerId = UnitId(settings, ios, "adsAndroidBannerId", "adsIosBannerId", test.bannerId);
    interstitialUnitId = UnitId(settings, ios, "adsAndroidInterstitialUnitId", "adsIosInterstitialUnitId",
                                test.interstitialId);
    rewardedUnitId =
        UnitId(settings, ios, "adsAndroidRewardedUnitId", "adsIosRewardedUnitId", test.rewardedId);
    testDeviceIds = settings.GetStringArray("adsTestDeviceIds");
}

void AdsManager::Init() {
    // Init is public, and a second run would subscribe every rewarded handler twice, so that each
    // close would raise its outcome twice. The flag is set even when there is no network.
    if (initialised_) return;
    initialised_ = true;
    if (!network_) return;
    engine::AdNetwork& network = *network_;
    network.SetiOSAppPauseOnBackground(true);
    network.Initialize(appId);

    // The rewarded video's handlers run on the network's thread: there they touch only the reward flag
    // (shared, so a handler still running as this component goes is harmless) and the dispatcher.
    rewardBasedVideo_ = &network.RewardBasedVideo();
    RewardedVideo& video = *rewardBasedVideo_;
    const engine::Handle<AdsManager> self = handleAs<AdsManager>();
    const std::shared_ptr<std::atomic<bool>> rewarded = rewarded_;
    // Adds a handler and stores the matching removal, so OnDestroy can undo them all without
    // knowing the events' different types. The stored closure refers to the event itself, so the
    // network's video object must still exist when it runs.
    auto keep = [this](auto& event, auto handler) {
        const auto id = event.Add(std::move(handler));
        rewardedUnsubscribers_.push_back([&event, id] { event.Remove(id); });
    };
    // This handler needs no manager: it captures only the sender and a copy of the arguments, and
    // raises a static event.
    keep(video.OnAdLoaded, [](RewardedVideo* sender, const AdEventArgs& args) {
        MainThreadDispatcher::Enqueue([sender, args] { onAdLoaded.Raise(sender, args); });
    });
    // A failed load, the opening and leaving the application need nothing.
    keep(video.OnAdStarted, [rewarded](RewardedVideo*, const AdEventArgs&) { *rewarded = false; });
    // The start of a video clears the flag and the reward sets it, so a video closed without a
    // reward leaves it false and counts as skipped.
    keep(video.OnAdRewarded, [rewarded](RewardedVideo*, const engine::AdReward&) { *rewarded = true; });
    keep(video.OnAdClosed, [self](RewardedVideo* sender, const AdEventArgs& args) {
        MainThreadDispatcher::Enqueue([self, sender, args] {
            AdsManager* manager = self.get();
            if (!manager) return;
            // The flag is read when this delay ends, not at the close, so a reward reported up to
            // half a second after the close still counts.
            BehaviourExtensions::Invoke(
                manager, [manager, sender, args] { manager->RaiseRewardedOutcome(sender, args); },
                REWARD_OUTCOME_DELAY);
            // This reload concerns the interstitial and comes 1.5 s after the outcome events. The
            // next rewarded video has to be asked for through RequestRewardedVideo.
            BehaviourExtensions::Invoke(
                manager, [manager] { manager->LoadAdIfNeeded(); }, RELOAD_AFTER_REWARDED_DELAY);
        });
    });
}

void AdsManager::OnDestroy() {
    if (!initialised_) return;
    for (const auto& unsubscribe : rewardedUnsubscribers_) unsubscribe();
    rewardedUnsubscribers_.clear();
    // Dropping the pointer alone might not end the ad, since interstitial() lets others share
    // ownership, so it is destroyed explicitly first.
    if (interstitial_) interstitial_->Destroy();
    interstitial_.reset();
    DestroyBanner();
}

engine::AdRequest AdsManager::CreateAdRequest() const {
    engine::AdRequest::Builder builder;
    if (network_) builder.AddTestDevice(network_->simulatorTestDevice());
    for (const std::string& device : testDeviceIds)
        if (!device.empty()) builder.AddTestDevice(device);
    return builder.TagForChildDirectedTreatment(false).Build();
}

// ---- interstitial ----

void AdsManager::RequestInterstitial() {
    // The old interstitial goes before the checks below, so a call with an empty unit id or no
    // network leaves none at all.
    if (interstitial_) {
        interstitial_->Destroy();
        interstitial_.reset();
    }
    if (interstitialUnitId.empty() || !network_) return;
    interstitial_ = network_->CreateInterstitial(interstitialUnitId);
    // Loaded, opening and leaving the application need nothing: the ad is shown when the pacing asks.
    // A failed load is not retried; the next level start asks again.
    interstitial_->OnAdFailedToLoad.Add(
        [](const AdEventArgs& args) { engine::Log::Info("Interstitial failed to load: " + args.message); });
    // The close arrives on the network's thread, so the reload is queued. The handle is read on
    // the main thread and yields nothing if the manager has gone by then.
    interstitial_->OnAdClosed.Add([self = handleAs<AdsManager>()](const AdEventArgs&) {
        MainThreadDispatcher::Enqueue([self] {
            if (AdsManager* manager = self.get())
                BehaviourExtensions::Invoke(
                    manager, [manager] { manager->LoadAdIfNeeded(); }, RELOAD_AFTER_INTERSTITIAL_DELAY);
        });
    });
    // Loading starts after the handlers are attached, because the answer comes on another thread
    // and could otherwise arrive before anyone listens.
    interstitial_->LoadAd(CreateAdRequest());
}

void AdsManager::LoadAdIfNeeded() {
    // An ad that is still loading counts as not loaded: calling this meanwhile drops it and starts
    // a new request. IsInterstitialLoading tells the two states apart.
    if (!interstitial_ || !interstitial_->IsLoaded()) RequestInterstitial();
}

bool AdsManager::IsInterstitialReady() const {
    return interstitial_ && interstitial_->IsLoaded();
}

bool AdsManager::IsInterstitialLoading() const {
    return interstitial_ && interstitial_->IsLoading();
}

void AdsManager::ShowInterstitial() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    // A count changed by hand may be negative or at the top already: it stays at least 0 and stops
    // at the top rather than wrapping back below the start of the pacing.
    const int32_t requests = SaturatingAdd(std::max(store.GetInt(GAME_PLAYED_KEY, 0), int32_t{0}), 1);
    // Saved before the pacing checks, so requests that show nothing still count towards the start
    // threshold.
    store.SetInt(GAME_PLAYED_KEY, requests);

    // The clock is read once, so the time compared here is also the time stored when the ad is
    // shown.
    const auto now = clock();
    // None shown yet in this run: any interval has passed.
    const double elapsed = lastShowInterstitialTime_
                               ? std::chrono::duration<double>(now - *lastShowInterstitialTime_).count()
                               : std::numeric_limits<double>::infinity();
    // A clock put back makes the elapsed time negative: the next one waits until it catches up.
    if (!(elapsed > ServicesInit::GetIntValueRemoteConfig(RemoteConfigKey::kInterstitialDelay))) return;
    // With a start value of 3, requests 1 and 2 end here and the third is the first that can show
    // an ad.
    if (ServicesInit::GetIntValueRemoteConfig(RemoteConfigKey::kInterstitialAdStartAt) > requests) return;

    if (IsInterstitialReady()) {
        interstitial_->Show();
        // The time is stored only after an actual show. A request that finds no loaded ad does not
        // restart the interval, so the next one may show at once.
        lastShowInterstitialTime_ = now;
    } else {
        engine::Log::Info("Interstitial is not ready yet");
    }
}

// ---- banner ----

void AdsManager::RequestBanner() {
    // Any earlier banner is destroyed first, so at most one is held, and none when the id is empty
    // or there is no network.
    DestroyBanner();
    if (bannerId.empty() || !network_) return;
    bannerView_ = network_->CreateBanner(bannerId, engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
    // The banner's handlers only write log lines and capture nothing, so they do not depend on the
    // manager and need no dispatcher.
    bannerView_->OnAdLoaded.Add(
        [](const AdEventArgs&) { engine::Log::Info("HandleAdLoaded event received"); });
    bannerView_->OnAdFailedToLoad.Add([](const AdEventArgs& args) {
        engine::Log::Info("HandleFailedToReceiveAd event received with message: " + args.message);
    });
    bannerView_->OnAdOpening.Add(
        [](const AdEventArgs&) { engine::Log::Info("HandleAdOpened event received"); });
    bannerView_->OnAdClosed.Add(
        [](const AdEventArgs&) { engine::Log::Info("HandleAdClosed event received"); });
    bannerView_->OnAdLeavingApplication.Add(
        [](const AdEventArgs&) { engine::Log::Info("HandleAdLeftApplication event received"); });
    bannerView_->LoadAd(CreateAdRequest());
}

void AdsManager::ShowBanner() {
    if (bannerView_) bannerView_->Show();
}

void AdsManager::HideBanner() {
    if (bannerView_) bannerView_->Hide();
}

void AdsManager::DestroyBanner() {
    // The banner is destroyed explicitly because bannerView() hands out shared ownership, so
    // clearing this pointer need not release it. Calling this with no banner does nothing.
    if (bannerView_) bannerView_->Destroy();
    bannerView_.reset();
}

bool AdsManager::IsBannerReady() const {
    return bannerView_ != nullptr;
}

// ---- rewarded video ----

void AdsManager::RequestRewardedVideo() {
    // rewardBasedVideo_ is set only by Init and only with a network, so this check also covers ads
    // being off.
    if (rewardedUnitId.empty() || !rewardBasedVideo_) return;
    rewardBasedVideo_->LoadAd(CreateAdRequest(), rewardedUnitId);
}

bool AdsManager::IsRewardedVideoReady() const {
    return rewardBasedVideo_ && rewardBasedVideo_->IsLoaded();
}

void AdsManager::ShowRewardedVideo() {
    if (IsRewardedVideoReady())
        rewardBasedVideo_->Show();
    else
        engine::Log::Info("Reward based video ad is not ready yet");
}

// Runs on the main thread after the delay. It only reads the reward flag, so isRewarded keeps its
// answer until the next video starts.
void AdsManager::RaiseRewardedOutcome(RewardedVideo* sender, const AdEventArgs& args) {
    if (!rewarded_->load())
        onAdSkipped.Raise(sender, args);
    else
        onAdRewarded.Raise();
    onAdClosed.Raise(sender, args);
}

}  // namespace hexfill
