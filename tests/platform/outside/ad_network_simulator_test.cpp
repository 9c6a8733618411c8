// The simulated ad network on its own real thread, driven through the ad network interface the game
// sees (only its own knobs, latency, fill and draining, are the simulator's): what it calls back, in
// which order and on which thread; the loads it fails; one full-screen ad at a time; an ad nobody
// draws; a released ad that goes quiet; and its handler lists changed from many threads while they are
// raised.
#include "platform/outside/ad_network_simulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/objects/log.h"

namespace {

using engine::AdEventArgs;
using engine::AdNetwork;
using engine::AdNetworkSimulator;
using engine::Log;
using namespace std::chrono_literals;

// What the handlers heard, from whichever thread.
class Heard {
  public:
    // The text is moved into the list under the lock, since handlers call this from the network's
    // thread while the test may be reading. The thread check stays inside the lock too, because
    // onMainThread_ is a plain bool.
    void Add(std::string what) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(what));
        if (std::this_thread::get_id() == main_) onMainThread_ = true;
    }
    // Hands back a copy made under the lock, so a comparison works on a fixed list even if a
    // handler adds to the original meanwhile.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool anyOnMainThread() const {
        std::lock_guard lock(mutex_);
        return onMainThread_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    // Taken when the object is built, so a Heard has to be constructed on the test's own thread
    // for the check in Add to mean anything.
    const std::thread::id main_ = std::this_thread::get_id();
    // Goes from false to true once and is not reset, so a single callback on the wrong thread is
    // still seen at the end of a test.
    bool onMainThread_ = false;
};

class AdNetworkSimulatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        Log::SetEchoToStderr(false);
        simulator.SetLoadLatency(0ms);
    }
    void TearDown() override { Log::SetEchoToStderr(true); }

    void Listen(AdNetwork::Interstitial& ad) {
        ad.OnAdLoaded.Add([this](const AdEventArgs& a) { heard.Add("loaded " + a.unitId); });
        ad.OnAdFailedToLoad.Add([this](const AdEventArgs& a) { heard.Add("failed " + a.message); });
        ad.OnAdOpening.Add([this](const AdEventArgs&) { heard.Add("opening"); });
        ad.OnAdClosed.Add([this](const AdEventArgs&) { heard.Add("closed"); });
    }
    // A presenter that notes each ad and closes nothing by itself.
    void Present() {
        network.onPresent.Add([this](const engine::PresentedAd& ad) {
            heard.Add("present");
            std::lock_guard lock(shownMutex);
            shown.push_back(ad.id);
        });
        network.onDismiss.Add([this](const engine::PresentedAd&) { heard.Add("dismiss"); });
    }
    uint64_t lastShown() {
        std::lock_guard lock(shownMutex);
        return shown.empty() ? 0 : shown.back();
    }

    AdNetworkSimulator simulator;
    AdNetwork& network = simulator;
    Heard heard;
    std::mutex shownMutex;
    std::vector<uint64_t> shown;
};

TEST_F(AdNetworkSimulatorTest, AnInterstitialLoadsShowsOnceAndClosesWithItsCallbacksOnTheNetworksThread) {
    network.Initialize("app");
    Present();
    auto ad = network.CreateInterstitial("unit");
    Listen(*ad);
    simulator.SetLoadLatency(30ms);
    ad->LoadAd(engine::AdRequest::Builder().AddTestDevice("SIMULATOR").Build());
    EXPECT_FALSE(ad->IsLoaded()) << "a load takes a while";
    simulator.Drain();
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(simulator.lastRequest()->testDevices, std::vector<std::string>{"SIMULATOR"});

    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "spent once it is up";
    auto other = network.CreateInterstitial("other");
    Listen(*other);
    other->LoadAd({});
    simulator.Drain();
    other->Show();
    EXPECT_TRUE(other->IsLoaded()) << "one full-screen ad at a time: the second waits its turn";
    simulator.Drain();
    ASSERT_TRUE(network.presented().has_value());
    EXPECT_EQ(network.presented()->unitId, "unit");

    network.Close(lastShown() + 100);  // no such ad: nothing happens
    network.Close(lastShown());
    network.Close(lastShown());  // closed already
    simulator.Drain();
    EXPECT_FALSE(network.presented().has_value());
    EXPECT_EQ(heard.lines(), (std::vector<std::string>{"loaded unit", "opening", "present", "loaded other",
                                                       "dismiss", "closed"}));
    EXPECT_FALSE(heard.anyOnMainThread());
}

TEST_F(AdNetworkSimulatorTest, ALoadFailsWithoutInitialisationAUnitIdOrFill) {
    struct Case {
        const char* what;
        bool initialise;
        const char* unit;
        bool failLoads;
        std::string_view message;
    };
    // Each row breaks exactly one condition and keeps the other two good, so the message can only
    // come from that condition.
    const std::vector<Case> cases = {
        {"not initialised", false, "unit", false, AdNetworkSimulator::NOT_INITIALISED},
        {"no unit id", true, "", false, AdNetworkSimulator::NO_UNIT_ID},
        {"no fill", true, "unit", true, AdNetworkSimulator::NO_FILL},
    };
    for (const Case& c : cases) {
        // A new simulator for each row, because being initialised and failing loads are states
        // that would otherwise carry over into the next row.
        AdNetworkSimulator fresh;
        fresh.SetLoadLatency(0ms);
        if (c.initialise) fresh.Initialize("app");
        fresh.SetFailLoads(c.failLoads);
        Heard failures;
        auto ad = fresh.CreateInterstitial(c.unit);
        ad->OnAdFailedToLoad.Add([&](const AdEventArgs& a) { failures.Add("interstitial: " + a.message); });
        ad->LoadAd({});
        auto& video = fresh.RewardBasedVideo();
        video.OnAdFailedToLoad.Add([&](auto*, const AdEventArgs& a) { failures.Add("video: " + a.message); });
        video.LoadAd({}, c.unit);
        fresh.Drain();
        const std::string m(c.message);
        // One line from each ad, in the order the loads were requested: the interstitial first,
        // then the video.
        EXPECT_EQ(failures.lines(), (std::vector<std::string>{"interstitial: " + m, "video: " + m}))
            << c.what;
        EXPECT_FALSE(ad->IsLoaded()) << c.what;
        EXPECT_FALSE(video.IsLoaded()) << c.what;
    }
}

TEST_F(AdNetworkSimulatorTest, ARewardedVideoRewardsOnlyWhenWatchedBeforeItsClose) {
    network.Initialize("app");
    Present();
    auto& video = network.RewardBasedVideo();
    video.OnAdStarted.Add([this](auto*, const AdEventArgs&) { heard.Add("started"); });
    video.OnAdRewarded.Add([this](auto* sender, const engine::AdReward&) {
        heard.Add(sender == &network.RewardBasedVideo() ? "rewarded" : "rewarded by a stranger");
    });
    video.OnAdClosed.Add([this](auto*, const AdEventArgs&) { heard.Add("closed"); });
    for (const bool watched : {true, false}) {
        video.LoadAd({}, "rewarded");
        simulator.Drain();
        ASSERT_TRUE(video.IsLoaded());
        video.Show();
        simulator.Drain();
        if (watched) network.Watched(lastShown());
        network.Close(lastShown());
        network.Watched(lastShown());  // after the close: too late
        simulator.Drain();
    }
    EXPECT_EQ(heard.lines(), (std::vector<std::string>{"started", "present", "rewarded", "dismiss", "closed",
                                                       "started", "present", "dismiss", "closed"}));
}

TEST_F(AdNetworkSimulatorTest, AnAdNobodyDrawsClosesAtOnceAndAReleasedAdGoesQuiet) {
    network.Initialize("app");
    auto ad = network.CreateInterstitial("unit");
    Listen(*ad);
    ad->LoadAd({});
    simulator.Drain();
    ad->Show();
    simulator.Drain();
    EXPECT_FALSE(network.presented().has_value());
    EXPECT_TRUE(Log::Contains("nothing draws full-screen ads"));
    EXPECT_EQ(heard.lines(), (std::vector<std::string>{"loaded unit", "opening", "closed"}));

    // Released while its load is on the way: the answer is never heard.
    auto released = network.CreateInterstitial("released");
    Listen(*released);
    simulator.SetLoadLatency(50ms);
    released->LoadAd({});
    released->Destroy();
    simulator.Drain();
    EXPECT_FALSE(released->IsLoaded());
    EXPECT_EQ(heard.lines().size(), 3u);
}

TEST_F(AdNetworkSimulatorTest, HandlersMayBeAddedAndRemovedFromAnyThreadWhileTheListIsRaised) {
    engine::AdEvent<int> event;
    std::atomic<int> calls{0};
    // Added ahead of the counting handler, so an exception that escaped Raise would keep the count
    // from being reached.
    event.Add([](int) { throw std::runtime_error("a broken handler"); });
    event.Add([&calls](int n) { calls += n; });
    std::atomic<bool> stop{false};
    std::vector<std::thread> changers;
    // Each thread keeps adding a handler and removing it by the token Add returned, so the list
    // changes while the main thread raises it. The lambdas hold references to locals and must be
    // joined before the test ends.
    for (int t = 0; t < 4; ++t)
        changers.emplace_back([&] {
            while (!stop) event.Remove(event.Add([](int) {}));
        });
    for (int i = 0; i < 500; ++i) event.Raise(1);
    // Set before the joins, because the threads loop until they see it.
    stop = true;
    for (std::thread& t : changers) t.join();
    // 500 raises of 1 give exactly 500: the handler that stays in the list is called once per
    // raise, neither skipped nor repeated while others come and go.
    EXPECT_EQ(calls, 500) << "a handler that throws does not stop the others";
    EXPECT_TRUE(Log::Contains("a broken handler"));
}

}  // namespace
