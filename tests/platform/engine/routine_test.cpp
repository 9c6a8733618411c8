// Routines: every kind of wait, when each one ends, and how routines are stopped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/engine_test_support.h"
#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/routine_scheduler.h"
#include "platform/engine/objects/time.h"
#include "platform/engine/objects/tween.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// "what @frame", so a journal shows when each step ran.
std::string At(const std::string& what) {
    // The frame is read when the step runs, not when the routine starts. Between two calls of Step
    // it is still the number of the last frame run.
    return what + " @" + std::to_string(Time::frameCount());
}

// Adds a ready-made host script and a count of live routines to the engine fixture, whose runner
// and journal the tests share. Frame numbers in the expectations count from the one frame that
// MakeHost runs.
class RoutineTest : public EngineTest {
  protected:
    // One script in an otherwise empty scene, after its first frame (so the next frame is 2). With
    // noteHooks its hooks go into the journal too.
    Script* MakeHost(bool noteHooks = false) {
        Script* s = nullptr;
        LoadTestScene(runner, [&] {
            s = Object::Create("host")->AddComponent<Script>(noteHooks ? &journal : nullptr, "s");
        });
        runner.Step();
        // Drops the hooks noted during loading and frame 1, so a test's journal starts with its
        // own entries.
        journal.clear();
        return s;
    }
    // Counts routines across the whole engine, not per script, so zero also shows that no child or
    // waiting routine was left behind.
    size_t Active() { return runner.engine().routines().activeCount(); }
};

// The tag is taken by value because the coroutine outlives the call that starts it: a reference to
// a temporary string would dangle after the first wait. The journal is a plain pointer and must
// outlive the routine.
Routine WaitGameSeconds(Journal* j, float seconds, std::string tag = "end") {
    co_await Wait::Seconds(seconds);
    j->push_back(At(tag));
}

Routine WaitRealSeconds(Journal* j, float seconds) {
    co_await Wait::RealSeconds(seconds);
    j->push_back(At("real end"));
}

TEST_F(RoutineTest, GameSecondsEndOnTheFirstFrameAtOrAfterTheirEnd) {
    Script* s = MakeHost();
    // At 60 frames a second, a wait of n/60 seconds begun in frame 1 ends in frame 1 + n; a wait that
    // falls between frames ends on the frame after.
    struct Case {
        float seconds;
        int endFrame;
    };
    // The rows are in order of end frame, and rows that share a frame are in order of starting,
    // because the journal is compared as a sequence. For example, 0.51 s is 30.6 frames, rounded
    // up to 31, so it ends in frame 32. Zero seconds still costs one frame.
    const Case cases[] = {{0, 2},      {1.f / 60, 2}, {0.1f, 7},  {0.25f, 16}, {0.5f, 31},
                          {0.51f, 32}, {1, 61},       {1.5f, 91}, {2, 121},    {3, 181}};
    for (const Case& c : cases)
        s->StartRoutine(WaitGameSeconds(&journal, c.seconds, std::to_string(c.seconds)));
    runner.Step(200);
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back(std::to_string(c.seconds) + " @" + std::to_string(c.endFrame));
    EXPECT_EQ(journal, expected);
}

TEST_F(RoutineTest, TimeScaleZeroStopsGameSecondsButNotRealSeconds) {
    Script* s = MakeHost();
    s->StartRoutine(WaitGameSeconds(&journal, 0.5f));
    s->StartRoutine(WaitRealSeconds(&journal, 0.5f));
    // Set after both waits have begun: a running game-time wait follows the scale of the frames
    // that pass, not the one it started under.
    Time::SetTimeScale(0);
    runner.Step(120);
    EXPECT_THAT(journal, ElementsAre("real end @31"));
    Time::SetTimeScale(1);
    // Frames 2 to 121 ran at scale 0 and added no game time. The full 0.5 s, or 30 frames, is
    // still to go, so the wait ends in frame 151, the last of these steps.
    runner.Step(30);
    EXPECT_THAT(journal, ElementsAre("real end @31", "end @151"));
}

TEST_F(RoutineTest, TimeScaleStretchesGameSeconds) {
    Script* s = MakeHost();
    Time::SetTimeScale(0.5f);
    s->StartRoutine(WaitGameSeconds(&journal, 0.25f));
    // At half speed 0.25 game seconds take 0.5 real seconds, which is 30 frames after frame 1.
    runner.Step(40);
    EXPECT_THAT(journal, ElementsAre("end @31"));
}

// Chains the waits so that each begins where the last one ended. The first step runs inside
// StartRoutine, hence frame 1.
Routine Steps(Journal* j) {
    j->push_back(At("first step"));
    co_await Wait::NextFrame();
    j->push_back(At("after next frame"));
    // Begun before LateUpdate of frame 2, this wait ends in that same frame, once LateUpdate is
    // done.
    co_await Wait::EndOfFrame();
    j->push_back(At("at end of frame"));
    // Begun during the end-of-frame pass itself, this one has to wait for the pass of frame 3.
    co_await Wait::EndOfFrame();
    j->push_back(At("at the next end of frame"));
    co_await Wait::NextFrame();
    j->push_back(At("next frame after an end of frame"));
    co_await Wait::Seconds(0);
    j->push_back(At("after zero seconds"));
    co_await Wait::RealSeconds(0);
    j->push_back(At("after zero real seconds"));
}

TEST_F(RoutineTest, NoWaitEndsInTheFrameItBegan) {
    Script* s = MakeHost();
    // The late entries mark where LateUpdate falls, which tells a step resumed before it from one
    // resumed at the end of the frame.
    s->onLateUpdate = [&](Script&) { journal.push_back(At("late")); };
    s->StartRoutine(Steps(&journal));
    runner.Step(6);
    EXPECT_THAT(
        journal,
        ElementsAre("first step @1", "after next frame @2", "late @2", "at end of frame @2", "late @3",
                    "at the next end of frame @3", "next frame after an end of frame @4", "late @4",
                    "after zero seconds @5", "late @5", "after zero real seconds @6", "late @6", "late @7"));
    EXPECT_EQ(Active(), 0u);
}

Routine WaitCondition(Journal* j, const bool* flag) {
    co_await Wait::Until([flag] { return *flag; });
    j->push_back(At("condition met"));
}

TEST_F(RoutineTest, ConditionIsPolledEveryFrameUntilItHolds) {
    Script* s = MakeHost();
    bool flag = false;
    int polls = 0;
    // The lambda captures nothing and takes its data as parameters. Parameters are copied into the
    // coroutine's own frame, whereas captures would live in the temporary closure, which is gone
    // after this statement while the routine still waits.
    s->StartRoutine([](Journal* j, const bool* f, int* p) -> Routine {
        co_await Wait::Until([f, p] {
            ++*p;
            return *f;
        });
        j->push_back(At("condition met"));
    }(&journal, &flag, &polls));
    runner.Step(3);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(polls, 4);  // once when it begins, then once a frame
    flag = true;
    runner.Step(2);
    EXPECT_THAT(journal, ElementsAre("condition met @5"));
    // The fifth poll, in frame 5, found the flag raised; frame 6 polled no more.
    EXPECT_EQ(polls, 5);

    // A condition that already holds does not wait at all.
    journal.clear();
    // No step follows before the check: the condition is tested inside StartRoutine and the
    // routine runs straight through, still in frame 6.
    s->StartRoutine(WaitCondition(&journal, &flag));
    EXPECT_THAT(journal, ElementsAre("condition met @6"));
}

TEST_F(RoutineTest, ThrowingConditionEndsOnlyItsRoutine) {
    Script* s = MakeHost();
    int calls = 0;
    s->StartRoutine([](int* c) -> Routine {
        co_await Wait::Until([c] {
            // The first call, made while the routine starts, returns false, so the throw comes
            // from the poll in frame 2. A count of 2 after ten frames shows that the condition was
            // then dropped.
            if (++*c > 1) throw std::runtime_error("bad condition");
            return false;
        });
    }(&calls));
    s->StartRoutine(WaitGameSeconds(&journal, 0.1f));
    runner.Step(10);
    EXPECT_THAT(journal, ElementsAre("end @7"));
    EXPECT_THAT(Errors(), ElementsAre("Exception in engine::test::Script.routine condition: bad condition"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Active(), 0u);
}

// The tween is passed by value, but copies refer to the same tween: killing the caller's copy ends
// this wait too.
Routine AwaitTween(Journal* j, Tween t) {
    co_await t;
    j->push_back(At("tween over"));
}

TEST_F(RoutineTest, AwaitingATweenWaitsForItsEnd) {
    Script* s = MakeHost();
    bool completed = false;
    Tween t = Tweens::Move(s->object(), {3, 0, 0}, 0.5f).OnComplete([&] { completed = true; });
    s->StartRoutine(AwaitTween(&journal, t));
    // The tween starts in frame 1 and lasts 30 frames, so these steps run up to and including
    // frame 31, its last.
    runner.Step(30);
    EXPECT_TRUE(completed);  // frame 31 ends the tween
    EXPECT_THAT(journal, IsEmpty());
    runner.Step();
    // Routines run before tweens in a frame, so the routine goes on in the frame after the end.
    EXPECT_THAT(journal, ElementsAre("tween over @32"));
    EXPECT_EQ(s->object()->position(), (Vec3{3, 0, 0}));

    // A finished tween is no wait at all; a killed one ends the wait.
    journal.clear();
    s->StartRoutine(AwaitTween(&journal, t));
    Tween killed = Tweens::Move(s->object(), {0, 0, 0}, 10);
    s->StartRoutine(AwaitTween(&journal, killed));
    // The tween would run for 10 seconds, so the kill is what ends the wait. The routine is not
    // resumed inside Kill but in the next frame, 33, while the finished tween above let its
    // routine through in frame 32.
    killed.Kill();
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("tween over @32", "tween over @33"));
}

// With zero frames the loop never suspends, so the child finishes within its first step.
Routine Child(Journal* j, int frames) {
    j->push_back(At("child begins"));
    for (int i = 0; i < frames; ++i) co_await Wait::NextFrame();
    j->push_back(At("child ends"));
}

Routine Parent(Journal* j) {
    j->push_back(At("parent begins"));
    // The child's first step runs at once, in the parent's frame. When the child ends in frame 3
    // the parent goes on in that frame too, so nesting costs no extra frame.
    co_await Child(j, 2);
    j->push_back(At("parent goes on"));
    co_await Child(j, 0);  // a child that ends in its first step
    j->push_back(At("parent after an instant child"));
    co_await Wait::NextFrame();
    j->push_back(At("parent ends"));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndThenTheParentGoesOn) {
    Script* s = MakeHost();
    RoutineHandle h = s->StartRoutine(Parent(&journal));
    EXPECT_TRUE(h.running());
    runner.Step(4);
    EXPECT_THAT(journal, ElementsAre("parent begins @1", "child begins @1", "child ends @3",
                                     "parent goes on @3", "child begins @3", "child ends @3",
                                     "parent after an instant child @3", "parent ends @4"));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(Active(), 0u);
}

Routine AwaitHandle(Journal* j, RoutineHandle h) {
    co_await h;
    j->push_back(At("handle ended"));
}

TEST_F(RoutineTest, AwaitingAHandleWaitsUntilThatRoutineEnds) {
    Script* s = MakeHost();
    // The target belongs to another object, so the wait has to work across owners.
    Script* other = Object::Create("other")->AddComponent<Script>(nullptr, "o");
    RoutineHandle h = other->StartRoutine(WaitGameSeconds(&journal, 0.1f, "target"));
    s->StartRoutine(AwaitHandle(&journal, h));
    runner.Step(7);
    // The waiting routine goes on at once when the other one ends.
    EXPECT_THAT(journal, ElementsAre("target @7", "handle ended @7"));
    // An ended routine (or an empty handle) is no wait.
    journal.clear();
    s->StartRoutine(AwaitHandle(&journal, h));
    // The default-constructed handle refers to no routine and counts as ended. Both routines
    // finish inside StartRoutine, in frame 8.
    s->StartRoutine(AwaitHandle(&journal, RoutineHandle()));
    EXPECT_THAT(journal, ElementsAre("handle ended @8", "handle ended @8"));
}

TEST_F(RoutineTest, AwaitingAStoppedRoutineEndsTheWait) {
    Script* s = MakeHost();
    RoutineHandle target = s->StartRoutine(WaitGameSeconds(&journal, 10, "never"));
    s->StartRoutine(AwaitHandle(&journal, target));
    runner.Step();
    // Unlike a routine that ends by itself, a stopped one does not resume its waiter on the spot:
    // the stop falls after frame 2 and the waiter goes on in frame 3.
    s->StopRoutine(target);
    EXPECT_FALSE(target.running());
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("handle ended @3"));
}

// Has no end of its own, so it runs until it is stopped or its owner goes. Its entries carry no
// frame number, so the tests compare their order and count.
Routine Forever(Journal* j, std::string tag) {
    for (;;) {
        co_await Wait::NextFrame();
        j->push_back(tag);
    }
}

TEST_F(RoutineTest, RoutineEndsWithItsOwner) {
    Script* s = MakeHost();
    Script* sibling = s->object()->AddComponent<Script>(nullptr, "sibling");
    RoutineHandle h = s->StartRoutine(Forever(&journal, "tick"));
    sibling->StartRoutine(Forever(&journal, "sibling tick"));
    runner.Step(2);
    Object::Destroy(s);  // only the component: the sibling's routine goes on
    runner.Step();
    EXPECT_FALSE(h.running());
    // The frame that carries out the destruction is left out of the comparison; the two frames
    // after it show who still ticks.
    journal.clear();
    runner.Step(2);
    EXPECT_THAT(journal, ElementsAre("sibling tick", "sibling tick"));
    Object::Destroy(sibling->object());
    runner.Step(2);
    EXPECT_EQ(Active(), 0u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesForGood) {
    Script* s = MakeHost(true);
    Object* child = Object::Create("child", s->object());
    Script* inner = child->AddComponent<Script>(nullptr, "inner");
    RoutineHandle mine = s->StartRoutine(Forever(&journal, "outer tick"));
    RoutineHandle theirs = inner->StartRoutine(Forever(&journal, "inner tick"));
    runner.Step();
    s->object()->SetActive(false);  // the parent: the child's routines stop too
    // Checked without a step in between: deactivation stops the routines during the SetActive
    // call.
    EXPECT_FALSE(mine.running());
    EXPECT_FALSE(theirs.running());
    runner.Step(2);
    journal.clear();
    s->object()->SetActive(true);
    runner.Step(3);
    // The hooks return with the object, but no tick does: a stopped routine is not resumed and
    // would have to be started again.
    EXPECT_THAT(journal, ElementsAre("s.OnEnable", "s.Update", "s.LateUpdate", "s.Update", "s.LateUpdate",
                                     "s.Update", "s.LateUpdate"));
    EXPECT_EQ(Active(), 0u);
}

TEST_F(RoutineTest, StoppingARoutineLeavesTheOthers) {
    Script* s = MakeHost(true);
    RoutineHandle a = s->StartRoutine(Forever(&journal, "a"));
    RoutineHandle b = s->StartRoutine(Forever(&journal, "b"));
    runner.Step();
    s->StopRoutine(a);
    s->StopRoutine(a);  // twice is harmless
    runner.Step(2);
    // Within a frame, Update comes first, then the routines in the order they were started, then
    // LateUpdate. Frame 2 has both ticks, frames 3 and 4 just b.
    EXPECT_THAT(journal, ElementsAre("s.Update", "a", "b", "s.LateUpdate", "s.Update", "b", "s.LateUpdate",
                                     "s.Update", "b", "s.LateUpdate"));
    // Another component cannot stop a routine it does not own.
    Script* other = Object::Create("other")->AddComponent<Script>(nullptr, "other");
    // The call is ignored because b belongs to s; it neither stops the routine nor throws.
    other->StopRoutine(b);
    EXPECT_TRUE(b.running());
    s->StopAllRoutines();
    EXPECT_FALSE(b.running());
}

Routine StopsParentWithChild(Journal* j) {
    co_await Child(j, 5);
    j->push_back("parent never goes on");
}

TEST_F(RoutineTest, StoppingAParentStopsTheChildItAwaits) {
    Script* s = MakeHost();
    RoutineHandle parent = s->StartRoutine(StopsParentWithChild(&journal));
    runner.Step(2);
    s->StopRoutine(parent);
    // The child would have ended in frame 6. Running to frame 13 shows that neither it nor the
    // parent goes on after the stop in frame 3.
    runner.Step(10);
    EXPECT_THAT(journal, ElementsAre("child begins @1"));
    EXPECT_EQ(Active(), 0u);
}

Routine DeactivatesItself(Script* s, Journal* j, bool thenAwaitChild) {
    j->push_back("before");
    s->object()->SetActive(false);
    j->push_back("rest of the step");  // a step runs to its next wait, like any function
    // Both kinds of wait are tried because awaiting a child would otherwise run the child's first
    // step at once and put "child begins" in the journal.
    if (thenAwaitChild)
        co_await Child(j, 1);
    else
        co_await Wait::NextFrame();
    j->push_back("never");
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsObjectStopsAtItsNextWait) {
    // Called for its scene and first frame; each pass of the loop creates its own script on a
    // fresh object.
    MakeHost();
    for (bool awaitChild : {false, true}) {
        SCOPED_TRACE(awaitChild ? "awaiting a child" : "awaiting the next frame");
        journal.clear();
        Script* s = Object::Create("self-stopper")->AddComponent<Script>(nullptr, "s");
        s->StartRoutine(DeactivatesItself(s, &journal, awaitChild));
        runner.Step(3);
        // No child is started on the inactive object, and nothing after the wait runs.
        EXPECT_THAT(journal, ElementsAre("before", "rest of the step"));
        EXPECT_EQ(Active(), 0u);
        // Switching the object on again must not revive the routine, so the journal stays as it
        // was.
        s->object()->SetActive(true);
        runner.Step(3);
        EXPECT_THAT(journal, ElementsAre("before", "rest of the step"));
    }
}

// The throw comes after a wait, so it happens when the scheduler resumes the routine in frame 2,
// not inside StartRoutine.
Routine Throws(Journal* j) {
    j->push_back("first step");
    co_await Wait::NextFrame();
    throw std::runtime_error("routine failed");
}

TEST_F(RoutineTest, ExceptionInAStepEndsOnlyThatRoutine) {
    Script* s = MakeHost(true);
    s->StartRoutine(Throws(&journal));
    s->StartRoutine(Forever(&journal, "tick"));
    runner.Step(3);
    EXPECT_THAT(journal, ElementsAre("first step", "s.Update", "tick", "s.LateUpdate", "s.Update", "tick",
                                     "s.LateUpdate", "s.Update", "tick", "s.LateUpdate"));
    EXPECT_THAT(Errors(), ElementsAre("Exception in routine of engine::test::Script: routine failed"));
    EXPECT_EQ(Active(), 1u);
}

Routine ParentOfThrower(Journal* j) {
    // The child's exception is logged and does not come out of this co_await, so the parent needs
    // no try block and goes on in the frame of the throw.
    co_await Throws(j);
    j->push_back(At("parent goes on"));
}

TEST_F(RoutineTest, ExceptionInAChildLetsTheParentGoOn) {
    Script* s = MakeHost(true);
    s->StartRoutine(ParentOfThrower(&journal));
    runner.Step(2);
    EXPECT_THAT(journal, ElementsAre("first step", "s.Update", "parent goes on @2", "s.LateUpdate",
                                     "s.Update", "s.LateUpdate"));
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectIsRefused) {
    Script* s = MakeHost();
    s->object()->SetActive(false);
    // Refusal is reported through the error log and a handle that is not running, not through an
    // exception.
    RoutineHandle h = s->StartRoutine(Forever(&journal, "never"));
    EXPECT_FALSE(h.running());
    // A fatal check, because the next line indexes the first error and needs it to exist.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("cannot start a routine on inactive object host"));
}

Routine EndOfFrameAfter(Journal* j, RoutineHandle h) {
    co_await h;
    j->push_back(At("handle over"));
    co_await Wait::EndOfFrame();
    j->push_back(At("end of frame after the handle"));
}

Routine EndsAtEndOfFrame(Journal* j) {
    co_await Wait::EndOfFrame();
    j->push_back(At("target ends at end of frame"));
}

TEST_F(RoutineTest, EndOfFrameAwaitedDuringTheEndOfFrameWaitsForTheNextOne) {
    Script* s = MakeHost(true);
    // The waiting routine is started second, so the end-of-frame pass reaches it after the target has
    // ended and woken it.
    RoutineHandle target = s->StartRoutine(EndsAtEndOfFrame(&journal));
    // The target ends in the pass of frame 2 and wakes this routine within it, so its own
    // end-of-frame wait begins while that pass is under way. It must not be served until frame 3.
    s->StartRoutine(EndOfFrameAfter(&journal, target));
    runner.Step(2);
    EXPECT_THAT(journal,
                ElementsAre("s.Update", "s.LateUpdate", "target ends at end of frame @2", "handle over @2",
                            "s.Update", "s.LateUpdate", "end of frame after the handle @3"));
}

Routine OnEachRelease(Journal* j, int key) {
    for (;;) {
        co_await Wait::KeyUp(key);
        j->push_back(At("released"));
    }
}

TEST_F(RoutineTest, AKeyReleaseWaitEndsOnTheReleaseFrameAndLetsTheLoopSleepUntilThen) {
    Script* s = MakeHost();
    s->StartRoutine(OnEachRelease(&journal, KEY_BACK));
    runner.Step(3);
    EXPECT_EQ(runner.engine().IdleWait(), EngineHost::FOREVER) << "only input can end the wait";
    runner.KeyDown(KEY_BACK);
    runner.Step();
    runner.KeyUp(KEY_SPACE);
    runner.Step();
    EXPECT_THAT(journal, IsEmpty()) << "a press, or another key's release, is not it";
    runner.KeyUp(KEY_BACK);
    runner.Step();
    runner.Step(2);
    // Frame 9 has passed here and one more step follows, so a release in frame 11 means that
    // KeyPress runs at least one frame itself.
    runner.KeyPress(KEY_BACK);
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("released @7", "released @11"));
    EXPECT_EQ(runner.engine().IdleWait(), EngineHost::FOREVER);
}

TEST_F(RoutineTest, AwaitingATweenThatStepsAtItsOwnRateLetsTheLoopSleepBetweenItsSteps) {
    Script* s = MakeHost();
    Tween slow = Tweens::Move(s->object(), {1, 0, 0}, 1).SetFrameRate(10);
    s->StartRoutine(AwaitTween(&journal, slow));
    runner.Step();
    EXPECT_FLOAT_EQ(runner.engine().IdleWait(), 0.1f) << "the tween's rate, not the display's";
    // One step above and 56 here make 57 frames, or 0.95 s of the one-second tween. The remaining
    // 0.05 s is shorter than the tween's interval of 0.1 s, so the end sets the wait.
    runner.Step(int(0.95f * 60) - 1);
    EXPECT_NEAR(runner.engine().IdleWait(), 0.05f, 1e-3f) << "the end is drawn when it falls due";
    ASSERT_TRUE(runner.StepUntil([&] { return !slow.running(); }));
    EXPECT_EQ(runner.engine().IdleWait(), 0.f) << "the routine goes on in the frame after the end";
    runner.Step();
    // The expected frame is read from the clock because StepUntil runs as many frames as it needs.
    // The routine must have gone on in the frame just run.
    EXPECT_THAT(journal, ElementsAre("tween over @" + std::to_string(Time::frameCount())));
    EXPECT_EQ(runner.engine().IdleWait(), EngineHost::FOREVER);

    // An endless one asks for a frame every step for as long as it runs.
    Tweens::Value(s->token(), 0, 1, 0.6f, [](float) {}).SetPingPong().SetFrameRate(12);
    // 100 frames are about 1.67 s, more than two passes of 0.6 s, so the tween has turned back at
    // both ends and still runs.
    runner.Step(100);
    EXPECT_FLOAT_EQ(runner.engine().IdleWait(), 1.f / 12);
}

Routine AwaitFlag(Journal* j, const bool* flag) {
    // The condition is tested when a frame runs but does not itself request one. Whoever changes
    // the flag has to wake the loop, or the routine sleeps on.
    co_await Wait::UntilWoken([flag] { return *flag; });
    j->push_back(At("raised"));
}

TEST_F(RoutineTest, AWaitForAFlagThatWakesTheLoopIsTestedOnFramesThatRunButAsksForNone) {
    Script* s = MakeHost();
    bool flag = false;
    s->StartRoutine(AwaitFlag(&journal, &flag));
    runner.Step(3);
    EXPECT_EQ(runner.engine().IdleWait(), EngineHost::FOREVER) << "a plain Until would make it 0";
    flag = true;  // whoever raises it wakes the loop, which runs the next frame
    // The test runs the frame itself in place of a wake-up; the flag is seen in frame 5, the first
    // one after it was raised.
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("raised @5"));
}

}  // namespace
}  // namespace engine::test
