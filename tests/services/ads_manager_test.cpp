// The advertising manager in the real play scene over the simulated ad network, whose thread is real:
// the pacing of interstitials from a fresh install, the interval on the device clock, the remote
// pacing values, the card in the window with its close button, the reload after a close, the
// rewarded video's outcome, ads turned off by empty ids, failing loads or a network the build lacks,
// banners, and a second manager placed by a later scene.
#include "services/ads_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "framework/main_thread_dispatcher.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/objects/time.h"
#include "platform/outside/ad_network_registry.h"
#include "platform/store/key_value_store.h"
#include "play_scene_services_fixture.h"
#include "services/ad_card_presenter.h"
#include "support/test_http_server.h"

namespace hexfill::test {
namespace {

using engine::AdNetworkSimulator;
using engine::Log;
using namespace std::chrono_literals;
using TimePoint = std::chrono::system_clock::time_point;

class AdsManagerTest : public PlaySceneServicesTest {
  protected:
    // A game with the simulated network's test ids, a device clock of the test's own, and loads that
    // answer without delay.
    void StartWithAds(const std::string& remoteUrl = {}) {
        UseSimulatedAds();
        StartGame(remoteUrl);
        network().SetLoadLatency(0ms);
        ads().clock = [this] { return now; };
    }

    // What the level start does, until the network has answered.
    void LoadInterstitial() {
        ads().LoadAdIfNeeded();
        ASSERT_TRUE(StepUntil([] { return ads().IsInterstitialReady(); }));
    }

    // One paced request from the completion dialog; true when it put an interstitial on the screen.
    bool Show() {
        ads().ShowInterstitial();
        Settle();
        return card().isShowing();
    }

    // Closes the card with its close button and waits for the next interstitial, requested 0.5 s
    // after the close.
    void CloseAndReload() {
        const auto spent = ads().interstitial();
        const float closedAt = engine::Time::time();
        TapOn(card().closeButton->object());
        EXPECT_FALSE(card().isShowing());
        ASSERT_TRUE(StepUntil([&] { return ads().interstitial() != spent; }));
        EXPECT_GE(engine::Time::time() - closedAt, AdsManager::RELOAD_AFTER_INTERSTITIAL_DELAY);
        ASSERT_TRUE(StepUntil([] { return ads().IsInterstitialReady(); }));
    }

    static AdCardPresenter& card() { return *AdCardPresenter::Live(); }
    int32_t requests() { return store().GetInt(AdsManager::GAME_PLAYED_KEY, 0); }

    TimePoint now = TimePoint{} + std::chrono::hours(24 * 365 * 50);
};

TEST_F(AdsManagerTest, AFreshInstallShowsTheFirstInterstitialOnTheFifthRequestOnACardWithACloseButton) {
    StartWithAds();
    ASSERT_NE(AdsManager::Live(), nullptr);
    EXPECT_EQ(network().appId(), AdNetworkSimulator::TEST_APP_ID);
    EXPECT_TRUE(network().iOSAppPauseOnBackground());
    LoadInterstitial();
    const auto request = network().lastRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->testDevices, std::vector<std::string>{"SIMULATOR"});
    EXPECT_EQ(request->tagForChildDirectedTreatment, false);

    for (int call = 1; call <= 4; ++call) {
        EXPECT_FALSE(Show()) << "call " << call;
        EXPECT_EQ(requests(), call);
        EXPECT_TRUE(ads().IsInterstitialReady()) << "kept for a later request";
    }
    EXPECT_FALSE(Log::Contains("Interstitial is not ready yet"));
    ASSERT_TRUE(Show());
    EXPECT_EQ(requests(), 5);
    ASSERT_TRUE(network().presented().has_value());
    EXPECT_EQ(network().presented()->unitId, AdNetworkSimulator::TEST_INTERSTITIAL_ID);
    EXPECT_EQ(card().title->text, "Advertisement");
    // Above everything of the game, and nothing under it can be touched.
    const auto* canvas = card().object()->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortOrder, panel().canvas->sortOrder);
    EXPECT_FALSE(ads().IsInterstitialReady()) << "an interstitial is shown once";

    CloseAndReload();
    EXPECT_FALSE(network().presented().has_value());
}

TEST_F(AdsManagerTest, InterstitialsAreMoreThanTheDelayApartOnTheDeviceClockEvenWhenItGoesBack) {
    StartWithAds();
    store().SetInt(AdsManager::GAME_PLAYED_KEY, 20);  // long past the start
    LoadInterstitial();
    const TimePoint first = now;
    ASSERT_TRUE(Show());
    CloseAndReload();

    struct Step {
        const char* what;
        std::chrono::seconds after;  // from the first shown one
        bool shows;
    };
    const std::vector<Step> steps = {
        {"30 s later", 30s, false},
        {"exactly the delay later", 60s, false},
        {"just over the delay", 61s, true},
        {"the clock put back an hour", -3600s, false},
        {"back at the last one shown plus 30 s", 91s, false},
        {"past the last one shown plus the delay", 122s, true},
    };
    for (const Step& s : steps) {
        now = first + s.after;
        EXPECT_EQ(Show(), s.shows) << s.what;
        if (s.shows) CloseAndReload();
    }
    EXPECT_EQ(requests(), 27);

    // A count at its top stays there and goes on pacing, rather than wrapping below the start.
    store().SetInt(AdsManager::GAME_PLAYED_KEY, std::numeric_limits<int32_t>::max());
    now = first + 1h;
    EXPECT_TRUE(Show());
    EXPECT_EQ(requests(), std::numeric_limits<int32_t>::max());
}

TEST_F(AdsManagerTest, ThePacingFollowsTheRemoteValuesAndABadOneFallsBackToItsDefault) {
    struct Case {
        const char* what;
        const char* remote;
        int firstShownOnCall;  // with the clock standing still, at most one is shown
        bool secondOnTheSameSecond;
        bool secondOneMillisecondLater;
    };
    const std::vector<Case> cases = {
        {"start at 2, delay 0: still a strictly positive interval", R"({"interstitial_start_at": 2,
            "interstitial_delay": 0})",
         2, false, true},
        {"start at 1", R"({"interstitial_start_at": 1})", 1, false, false},
        {"values that are not integers", R"({"interstitial_start_at": "soon", "interstitial_delay": 2.5})", 5,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHttpServer server;
        server.SetDefaultReply(Reply::Ok(c.remote));
        StartWithAds(server.Url("/remote"));
        ASSERT_TRUE(StepUntil([] { return ServicesInit::isRemoteConfigFetched.load(); }));
        LoadInterstitial();
        int call = 1;
        while (!Show()) {
            ASSERT_LT(call, c.firstShownOnCall) << "no interstitial by the expected call";
            ++call;
        }
        EXPECT_EQ(call, c.firstShownOnCall);
        CloseAndReload();
        EXPECT_EQ(Show(), c.secondOnTheSameSecond);
        now += 1ms;
        EXPECT_EQ(Show(), c.secondOneMillisecondLater);
        RestartGame();
        store().DeleteAll();  // a fresh install again
    }
}

TEST_F(AdsManagerTest, EmptyIdsOrFailingLoadsShowNothingAndTheCountStillGoesOn) {
    // The shipped settings: every id empty, so no ad of any kind.
    StartGame();
    ads().LoadAdIfNeeded();
    ads().RequestBanner();
    ads().RequestRewardedVideo();
    EXPECT_EQ(ads().interstitial(), nullptr);
    EXPECT_FALSE(ads().IsBannerReady());
    store().SetInt(AdsManager::GAME_PLAYED_KEY, 4);
    ads().ShowInterstitial();
    ads().ShowRewardedVideo();
    Settle();
    EXPECT_EQ(requests(), 5);
    EXPECT_TRUE(Log::Contains("Interstitial is not ready yet"));
    EXPECT_TRUE(Log::Contains("Reward based video ad is not ready yet"));
    EXPECT_FALSE(network().presented().has_value());

    // The test ids, but a network without fill: the load fails and is not retried.
    RestartGame();
    StartWithAds();
    network().SetFailLoads(true);
    ads().LoadAdIfNeeded();
    ASSERT_TRUE(StepUntil([] { return Log::Contains("Interstitial failed to load: No fill"); }));
    Settle();
    EXPECT_FALSE(ads().IsInterstitialReady());
    Log::Clear();
    EXPECT_FALSE(Show());
    EXPECT_EQ(requests(), 6);
    EXPECT_TRUE(Log::Contains("Interstitial is not ready yet"));
    // Nothing was shown, so the next level's interstitial may show at once.
    network().SetFailLoads(false);
    LoadInterstitial();
    EXPECT_TRUE(Show());
}

TEST_F(AdsManagerTest, ANetworkTheBuildLacksTurnsEveryAdOffWithOneLogLine) {
    // Test ids asked for, but the network chosen is none this build has.
    engine::AdNetworkRegistry::Choose("elsewhere");
    UseSimulatedAds();
    StartGame();
    engine::AdNetworkRegistry::Choose("");  // the run keeps the network it started with
    ASSERT_NE(AdsManager::Live(), nullptr);
    EXPECT_EQ(ads().network(), nullptr);
    EXPECT_TRUE(ads().interstitialUnitId.empty()) << "no network, no test ids";

    ads().LoadAdIfNeeded();
    ads().RequestBanner();
    ads().RequestRewardedVideo();
    EXPECT_EQ(ads().interstitial(), nullptr);
    EXPECT_FALSE(ads().IsBannerReady());
    EXPECT_FALSE(ads().IsInterstitialLoading()) << "nothing for a level start to wait for";
    store().SetInt(AdsManager::GAME_PLAYED_KEY, 10);
    ads().ShowInterstitial();
    ads().ShowRewardedVideo();
    runner().Step(2);
    EXPECT_EQ(requests(), 11) << "the pacing still counts";
    EXPECT_TRUE(Log::Contains("Interstitial is not ready yet"));
    EXPECT_TRUE(Log::Contains("Reward based video ad is not ready yet"));
    EXPECT_FALSE(card().isShowing());
    size_t said = 0;
    for (const std::string& line : Log::Texts(engine::LogLevel::Error))
        said +=
            line.find("\"elsewhere\"") != std::string::npos && line.find("ads are off") != std::string::npos;
    EXPECT_EQ(said, 1u) << "the manager and the card both asked; it is said once";
}

TEST_F(AdsManagerTest, ARewardedVideoTellsItsOutcomeHalfASecondAfterItClosedOnTheMainThread) {
    struct Case {
        const char* what;
        bool watchToTheEnd;
        bool byBackKey;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"closed at once", false, false, {"skipped", "closed"}},
        {"closed with the back key", false, true, {"skipped", "closed"}},
        {"watched to the end", true, false, {"rewarded", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithAds();
        std::vector<std::string> heard;
        float heardAt = 0;
        bool offMainThread = false;
        const auto mainThread = std::this_thread::get_id();
        auto record = [&](const char* what) {
            heard.push_back(what);
            heardAt = engine::Time::time();
            offMainThread |= std::this_thread::get_id() != mainThread;
        };
        AdsManager::onAdSkipped.Add([&](auto*, const auto&) { record("skipped"); });
        AdsManager::onAdRewarded.Add([&] { record("rewarded"); });
        AdsManager::onAdClosed.Add([&](auto*, const auto&) { record("closed"); });
        int loads = 0;
        AdsManager::onAdLoaded.Add([&](auto*, const auto&) { ++loads; });

        // When the close reaches the main thread through the dispatcher: never before the manager's own
        // handler, which the network calls first, but perhaps a drain after it.
        float closeDrainedAt = -1;
        network().RewardBasedVideo().OnAdClosed.Add([&closeDrainedAt](auto*, const auto&) {
            MainThreadDispatcher::Enqueue([&closeDrainedAt] { closeDrainedAt = engine::Time::time(); });
        });
        ads().RequestRewardedVideo();
        ASSERT_TRUE(StepUntil([] { return ads().IsRewardedVideoReady(); }));
        EXPECT_TRUE(StepUntil([&] { return loads == 1; }));
        // An interstitial whose load failed: the reload 2 s after the video's close is to be seen.
        network().SetFailLoads(true);
        ads().RequestInterstitial();
        ASSERT_TRUE(StepUntil([] { return Log::Contains("Interstitial failed to load"); }));
        network().SetFailLoads(false);

        ads().ShowRewardedVideo();
        ASSERT_TRUE(StepUntil([] { return card().isShowing(); }));
        EXPECT_EQ(card().title->text, "Rewarded video");
        EXPECT_FALSE(ads().IsRewardedVideoReady());
        if (c.watchToTheEnd) {
            runner().StepSeconds(AdCardPresenter::VIDEO_SECONDS + 0.1f);
            EXPECT_EQ(card().caption->text, "Reward earned");
            Settle();
            EXPECT_TRUE(ads().isRewarded());
        } else {
            Settle();
            EXPECT_FALSE(ads().isRewarded());
        }
        // The close as the game's clock sees it: the manager cannot hear of it any earlier.
        const float closedAt = engine::Time::time();
        if (c.byBackKey)
            PressBackAndRest();
        else
            TapOn(card().closeButton->object());
        EXPECT_FALSE(card().isShowing());
        EXPECT_FALSE(AlertPanel::isShowing()) << "the back key stopped at the ad";
        ASSERT_TRUE(StepUntil([&] { return heard.size() == 2; }));
        EXPECT_EQ(heard, c.heard);
        // Half a second from the close at least, and at most two frames more than half a second from
        // the latest the manager can have heard of it, whichever drain that was.
        ASSERT_TRUE(StepUntil([&] { return closeDrainedAt >= 0; }));
        EXPECT_GE(heardAt - closedAt, AdsManager::REWARD_OUTCOME_DELAY - 0.001f);
        EXPECT_LE(heardAt - closeDrainedAt, AdsManager::REWARD_OUTCOME_DELAY + 2 * runner().fixedStep());
        EXPECT_FALSE(offMainThread);
        // 2 s after the close the interstitial is asked for again; the video is not loaded again.
        EXPECT_FALSE(ads().IsInterstitialReady());
        ASSERT_TRUE(StepUntil([] { return ads().IsInterstitialReady(); }));
        EXPECT_GE(engine::Time::time() - closedAt, AdsManager::RELOAD_AFTER_REWARDED_DELAY - 0.001f);
        EXPECT_FALSE(ads().IsRewardedVideoReady());
        RestartGame();
    }
}

TEST_F(AdsManagerTest, ABannerLogsWhatItHearsAndShowsAsAStripAtTheBottom) {
    StartWithAds();
    ads().RequestBanner();
    EXPECT_TRUE(ads().IsBannerReady()) << "ready as soon as it exists";
    ASSERT_TRUE(StepUntil([] { return card().banner->activeSelf(); }));
    EXPECT_TRUE(Log::Contains("HandleAdLoaded event received"));
    EXPECT_EQ(ads().bannerView()->position(), engine::AdPosition::Bottom);
    const engine::Vec2 at = runner().ScreenPositionOf(card().banner.get());
    EXPECT_LT(at.y, 960 * 0.2f) << "along the bottom edge";

    ads().HideBanner();
    Settle();
    EXPECT_FALSE(card().banner->activeSelf());
    ads().ShowBanner();
    Settle();
    EXPECT_TRUE(card().banner->activeSelf());
    ads().DestroyBanner();
    Settle();
    EXPECT_FALSE(card().banner->activeSelf());
    EXPECT_FALSE(ads().IsBannerReady());

    network().SetFailLoads(true);
    ads().RequestBanner();
    ASSERT_TRUE(StepUntil(
        [] { return Log::Contains("HandleFailedToReceiveAd event received with message: No fill"); }));
    EXPECT_FALSE(card().banner->activeSelf());
}

TEST_F(AdsManagerTest, ASecondManagerInALaterSceneDestroysItselfAndTheFirstKeepsItsInterstitial) {
    StartWithAds();
    LoadInterstitial();
    AdsManager* first = AdsManager::Live();
    const auto loaded = first->interstitial();
    auto* copy = engine::Object::Create("AdsManager")->AddComponent<AdsManager>();
    const engine::Handle<AdsManager> copyHandle = copy->handleAs<AdsManager>();
    runner().Step();
    EXPECT_EQ(copyHandle.get(), nullptr);
    EXPECT_EQ(AdsManager::Live(), first);
    EXPECT_EQ(first->interstitial(), loaded);
    EXPECT_TRUE(first->IsInterstitialReady());
    // The play scene reloaded, as after every level: the manager and its ad stay.
    engine::SceneManager::LoadScene(scenes::PLAY_SCENE);
    runner().Step(3);
    EXPECT_EQ(AdsManager::Live(), first);
    EXPECT_TRUE(first->IsInterstitialReady());
}

}  // namespace
}  // namespace hexfill::test
