/*
 * Checks two ways of putting work off: delayed calls tied to an owner component, and the
 * MainThreadDispatcher queue, which other threads may fill too. Frames pass only when a test steps
 * the runner, so effects can be counted between steps. A delayed call is lost with its owner,
 * whereas a queued entry belongs to no dispatcher object and waits until one updates. Many
 * callbacks capture test locals by reference, so they must have run or been cancelled before the
 * test returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/behaviour_extensions.h"
#include "framework/main_thread_dispatcher.h"
#include "framework/timer.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/main_loop_wake.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/time.h"
#include "platform/headless/headless_runner.h"

using namespace engine;
using hexfill::BehaviourExtensions;
using hexfill::MainThreadDispatcher;
using hexfill::Timer;

namespace {

class Owner : public Component {};

struct DeferredTest : ::testing::Test {
    HeadlessRunner runner;
    Owner* owner = nullptr;
    void SetUp() override {
        Log::Clear();
        // The builder runs when the scene loads, not here, so owner stays null until then. Loading
        // scene 0 again makes a new owner and replaces the pointer.
        SceneManager::Register(0, "Test", [this] { owner = Object::Create("owner")->AddComponent<Owner>(); });
        runner.LoadScene(0);
        runner.Step();
    }
    MainThreadDispatcher* MakeDispatcher() {
        return Object::Create("dispatcher")->AddComponent<MainThreadDispatcher>();
    }
};

// Both delayed-call facilities behave alike: never inside the call, once, in game time.
using Scheduler = engine::RoutineHandle (*)(Component*, std::function<void()>, float);
// Both functions share one signature, so each test body runs unchanged over the two; SCOPED_TRACE
// tells which one failed.
const std::vector<std::pair<const char*, Scheduler>> SCHEDULERS = {
    {"Invoke", &BehaviourExtensions::Invoke},
    {"Timer.Schedule", &Timer::Schedule},
};

}  // namespace

TEST_F(DeferredTest, DelayedCallsRunOnceAfterTheirDelayAndNeverInsideTheCall) {
    for (const auto& [name, schedule] : SCHEDULERS) {
        SCOPED_TRACE(name);
        int zero = 0, later = 0;
        schedule(
            owner, [&] { ++zero; }, 0.f);
        EXPECT_EQ(zero, 0) << "a delay of 0 must not run before the call returns";
        const float start = Time::time();
        schedule(
            owner, [&] { ++later; }, 0.5f);
        runner.Step();
        EXPECT_EQ(zero, 1);
        runner.StepUntil([&] { return later > 0; }, 120);
        EXPECT_EQ(later, 1);
        // The call may be late by less than one fixed step, and 1e-4 absorbs float rounding. With
        // a step of 0.02 s it must run between 0.4999 and 0.5201 s after scheduling.
        EXPECT_GE(Time::time() - start, 0.5f - 1e-4f);
        EXPECT_LT(Time::time() - start, 0.5f + runner.fixedStep() + 1e-4f);
        // Further frames would expose a call that repeats.
        runner.Step(60);
        EXPECT_EQ(zero, 1);
        EXPECT_EQ(later, 1);
    }
}

TEST_F(DeferredTest, DelayedCallDiesWithItsOwnerAndWaitsWhileTimeStands) {
    for (const auto& [name, schedule] : SCHEDULERS) {
        SCOPED_TRACE(name);
        int ran = 0;
        Owner* doomed = Object::Create("doomed")->AddComponent<Owner>();
        schedule(
            doomed, [&] { ++ran; }, 0.2f);
        Object::Destroy(doomed->object());
        // Thirty frames must outlast the 0.2 s delay for the zero to prove anything, which holds
        // for steps longer than about 0.0067 s.
        runner.Step(30);
        EXPECT_EQ(ran, 0);

        Owner* hidden = Object::Create("hidden")->AddComponent<Owner>();
        schedule(
            hidden, [&] { ++ran; }, 0.2f);
        // No frame passes between the two calls, so the cancelling must happen on deactivation
        // itself, and reactivation must not bring the call back.
        hidden->object()->SetActive(false);
        hidden->object()->SetActive(true);
        runner.Step(30);
        EXPECT_EQ(ran, 0) << "deactivating the owner cancels its delayed calls";

        schedule(
            owner, [&] { ++ran; }, 0.1f);
        // At scale 0 frames go on but game time does not, so the 0.1 s never elapses; the call
        // stays pending and runs once time moves again.
        Time::SetTimeScale(0);
        runner.Step(60);
        EXPECT_EQ(ran, 0);
        Time::SetTimeScale(1);
        runner.Step(10);
        EXPECT_EQ(ran, 1);
        // The second scheduler starts from the same count.
        ran = 0;
    }
}

TEST_F(DeferredTest, DrainRunsEntriesInOrderIncludingThoseAddedDuringTheDrain) {
    MakeDispatcher();
    runner.Step();
    std::vector<std::string> order;
    uint64_t frameA = 0, frameC = 0;
    // B is already queued when A runs, so C, added from inside A, goes behind it. Enqueue must
    // therefore be callable from a running entry without waiting for the drain to end.
    MainThreadDispatcher::Enqueue([&] {
        order.push_back("A");
        frameA = Time::frameCount();
        MainThreadDispatcher::Enqueue([&] {
            order.push_back("C");
            frameC = Time::frameCount();
        });
    });
    MainThreadDispatcher::Enqueue([&] { order.push_back("B"); });
    runner.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(frameA, frameC) << "an entry added while draining runs in the same drain";
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(DeferredTest, EntriesWaitUntilADispatcherUpdates) {
    MainThreadDispatcher* d = MakeDispatcher();
    runner.Step();
    d->object()->SetActive(false);
    int ran = 0;
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    runner.Step(5);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 2u);
    d->object()->SetActive(true);
    runner.Step();
    EXPECT_EQ(ran, 2);
}

TEST_F(DeferredTest, AFailingEntryIsLoggedAndTheRestRunOnTheNextFrame) {
    MakeDispatcher();
    runner.Step();
    int ran = 0;
    // The exception must stay inside the step and end that frame's drain. The failed entry has to
    // leave the queue, or it would throw again next frame and hold up the one behind it.
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("ad callback failed"); });
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    runner.Step();
    EXPECT_TRUE(Log::Contains("ad callback failed"));
    EXPECT_EQ(ran, 0);
    runner.Step();
    EXPECT_EQ(ran, 1);
}

TEST_F(DeferredTest, TwoThreadsEnqueueWhileTheMainThreadDrains) {
    MakeDispatcher();
    runner.Step();
    constexpr int PER_THREAD = 2000;
    const std::thread::id mainThread = std::this_thread::get_id();
    // The vectors need no lock as long as entries run on the main thread, which also reads them;
    // offMain counts breaches of that.
    std::vector<int> seen[2];
    std::atomic<int> offMain{0};
    std::atomic<int> started{0};
    auto produce = [&](int t) {
        // Each producer waits for the other, so that their enqueueing overlaps.
        ++started;
        while (started < 2) std::this_thread::yield();
        // The entry copies t and i, because both are gone or changed by the time it runs.
        for (int i = 0; i < PER_THREAD; ++i)
            MainThreadDispatcher::Enqueue([&, t, i] {
                if (std::this_thread::get_id() != mainThread) ++offMain;
                seen[t].push_back(i);
            });
    };
    std::thread a(produce, 0), b(produce, 1);
    // Drain while the producers are still adding.
    while (started < 2) std::this_thread::yield();
    // The target is 2 x 2000 = 4000 entries. The frame limit turns a lost entry into a failed
    // check instead of an endless loop.
    for (int frame = 0; frame < 100000 && int(seen[0].size() + seen[1].size()) < 2 * PER_THREAD; ++frame)
        runner.Step();
    a.join();
    b.join();
    runner.Step();
    EXPECT_EQ(offMain.load(), 0);
    for (int t = 0; t < 2; ++t) {
        ASSERT_EQ(int(seen[t].size()), PER_THREAD);
        // Order is promised per thread only; how the two threads interleave is left open.
        for (int i = 0; i < PER_THREAD; ++i)
            ASSERT_EQ(seen[t][size_t(i)], i) << "thread " << t << " out of order";
    }
}

TEST_F(DeferredTest, OneDispatcherServesTheRunAndSurvivesSceneLoads) {
    MainThreadDispatcher* first = MakeDispatcher();
    // The second dispatcher must remove itself within the next step and leave the first in charge.
    MakeDispatcher();
    runner.Step();
    EXPECT_EQ(MainThreadDispatcher::Live(), first);
    EXPECT_EQ(SceneManager::FindObjectsOfType<MainThreadDispatcher>().size(), 1u);
    int ran = 0;
    // Queued before the load, so the entry has to outlast the scene change along with the
    // dispatcher.
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    SceneManager::LoadScene(0);
    runner.Step(2);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(MainThreadDispatcher::Live(), first);
}

namespace {
// Atomic because the waker is called on the enqueueing thread, and global because a plain function
// cannot capture a test's local.
std::atomic<int> wakes{0};
void CountWake() noexcept {
    ++wakes;
}
}  // namespace

TEST_F(DeferredTest, EnqueueWakesASleepingLoopFromAnyThread) {
    MakeDispatcher();
    runner.Step();
    wakes = 0;
    engine::SetMainLoopWaker(&CountWake);
    std::thread t([] { MainThreadDispatcher::Enqueue([] {}); });
    // Joining first makes sure Enqueue has finished with the waker before it is taken away.
    t.join();
    engine::SetMainLoopWaker(nullptr);
    // Checked before the next step, so the one wake comes from Enqueue and not from the drain.
    EXPECT_EQ(wakes.load(), 1);
    runner.Step();
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(DeferredTest, EntriesOutliveTheirDispatcherAndRunOnTheNextOne) {
    int ran = 0;
    MainThreadDispatcher::Enqueue([&] { ++ran; });  // before any dispatcher exists
    MainThreadDispatcher* d = MakeDispatcher();
    // Deactivated before its first frame, so it never drains the entry already waiting.
    d->object()->SetActive(false);
    runner.Step();
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    Object::Destroy(d->object());
    runner.Step();
    EXPECT_EQ(MainThreadDispatcher::Live(), nullptr);
    MainThreadDispatcher::Enqueue([&] { ++ran; });  // while none is live
    runner.Step(3);
    EXPECT_EQ(ran, 0);
    // One entry each from before, during and after the dispatcher's life.
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 3u);
    MakeDispatcher();
    runner.Step();
    EXPECT_EQ(ran, 3);
}

TEST_F(DeferredTest, AThreadKeepsEnqueueingWhileDispatchersComeAndGo) {
    constexpr int COUNT = 3000;
    std::vector<int> seen;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < COUNT; ++i) {
            MainThreadDispatcher::Enqueue([&seen, i] { seen.push_back(i); });
            std::this_thread::yield();
        }
        done = true;
    });
    // Replace the dispatcher every few frames, with frames in between that have none.
    for (int round = 0; round < 100000 && (!done || seen.size() < size_t(COUNT)); ++round) {
        MainThreadDispatcher* d = MakeDispatcher();
        runner.Step(2);
        Object::Destroy(d->object());  // gone at the end of the next frame
        // This gives 1, 2 or 3 frames in turn. The first completes the destruction, so 0, 1 or 2
        // follow without a dispatcher.
        runner.Step(1 + round % 3);
    }
    producer.join();
    // A last dispatcher takes whatever was queued while none was live.
    MakeDispatcher();
    runner.Step();
    // The exact count catches both lost and repeated entries; with a single producer the whole
    // sequence must then be 0 to 2999.
    ASSERT_EQ(seen.size(), size_t(COUNT)) << "every entry runs once";
    for (int i = 0; i < COUNT; ++i) ASSERT_EQ(seen[size_t(i)], i) << "out of order";
}
