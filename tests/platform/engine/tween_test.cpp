// Tweens: timing, eases, loops, callbacks, killing, and their end with their target.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/time.h"
#include "platform/engine/objects/tween.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TweenTest : public EngineTest {
  protected:
    // An object at the origin in an otherwise empty scene, after the first frame.
    Object* MakeTarget(const std::string& name = "target") {
        // Filled in by the builder that LoadTestScene is given. The step that follows completes
        // frame 1, the frame from which the tests below count their steps.
        Object* o = nullptr;
        LoadTestScene(runner, [&] { o = Object::Create(name); });
        runner.Step();
        return o;
    }
};

// Examples at 60 frames a second: 0.1 s is 6 steps and ends in frame 7; 0.51 s is 30.6 steps,
// rounded up to 31, and ends in frame 32. A duration of 0 does not end inside the call that makes
// the tween but in the next frame, 2.
TEST_F(TweenTest, EndsOnTheFirstFrameAtOrAfterStartPlusDuration) {
    Object* target = MakeTarget();
    // Made after frame 1, at 60 frames a second: a tween of n/60 seconds ends in frame 1 + n, one
    // that falls between frames on the frame after.
    struct Case {
        float duration;
        uint64_t endFrame;
    };
    const Case cases[] = {{0, 2},  {1.f / 60, 2}, {0.1f, 7}, {0.25f, 16}, {0.5f, 31}, {0.51f, 32},
                          {1, 61}, {1.5f, 91},    {2, 121},  {3, 181},    {5, 301}};
    // Sized before the callbacks are made, as each writes to its own index. An entry left at 0
    // means that its tween never ended.
    std::vector<uint64_t> ended(std::size(cases), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        Object* o = Object::Create("t" + std::to_string(i));
        // `i` is captured by value because the callbacks run long after the loop is over.
        Tweens::Move(o, {1, 0, 0}, cases[i].duration).OnComplete([&ended, i] {
            ended[i] = Time::frameCount();
        });
    }
    (void)target;
    // Runs to frame 321, past the last expected end in frame 301.
    runner.Step(320);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ended[i], cases[i].endFrame) << cases[i].duration;
}

TEST_F(TweenTest, MovesLinearlyOverItsDuration) {
    Object* o = MakeTarget();
    o->SetPosition({-1, 2, 0});
    Tweens::Move(o, {3, 2, 0}, 1);
    // A quarter of the way from -1 to 3 is -1 + 4 * 0.25 = 0, and half of it is 1.
    runner.Step(15);
    EXPECT_NEAR(o->position().x, 0, 1e-4);
    runner.Step(15);
    EXPECT_NEAR(o->position().x, 1, 1e-4);
    runner.Step(30);
    // Compared exactly, unlike the points on the way: the last step must land on the target
    // itself, without a rounding error.
    EXPECT_EQ(o->position(), (Vec3{3, 2, 0}));
    EXPECT_EQ(Tweens::RunningCount(), 0u);
}

TEST_F(TweenTest, AtASpeedTheDurationFollowsTheDistance) {
    Object* o = MakeTarget();
    Object* child = Object::Create("child", o);
    // The child's local units are now two world units long. The speed must be measured in world
    // units: in local ones the distance would be 2.5 and the duration half as long.
    o->SetLocalScale(2);
    Tween t = Tweens::MoveAtSpeed(child, {3, 4, 0}, 2);  // 5 world units at 2 a second
    EXPECT_FLOAT_EQ(t.duration(), 2.5f);
    // 2.5 s is 150 steps, so the tween still runs after 149 and is over after one more.
    runner.Step(149);
    EXPECT_TRUE(t.running());
    runner.Step();
    EXPECT_FALSE(t.running());
    EXPECT_NEAR(child->position().x, 3, 1e-5);
    EXPECT_NEAR(child->position().y, 4, 1e-5);
    EXPECT_NEAR(child->localPosition().x, 1.5f, 1e-5);  // in the parent's scaled space

    // From (2, 2, 2) to (2, 5, 2) is a distance of 3, which at 1.5 a second takes 2 s, or 120
    // steps.
    Tween s = Tweens::ScaleAtSpeed(o, {2, 5, 2}, 1.5f);
    EXPECT_FLOAT_EQ(s.duration(), 2);
    runner.Step(121);
    EXPECT_EQ(o->localScale(), (Vec3{2, 5, 2}));
    // Nothing to go: an instant tween.
    EXPECT_FLOAT_EQ(Tweens::MoveAtSpeed(o, o->position(), 3).duration(), 0);
    // A speed of zero gives an instant tween too, not an endless one, although there is a distance
    // to go.
    EXPECT_FLOAT_EQ(Tweens::MoveAtSpeed(o, {9, 9, 0}, 0).duration(), 0);
}

// The quarter and half columns follow from the curves: InQuad at 0.25 is 0.25 * 0.25 = 0.0625, and
// OutQuad is its mirror image, 1 - 0.75 * 0.75 = 0.4375. OutBack passes 1 on its way (1.0877 at
// the half), so only the progress is held in [0, 1], not the result.
TEST(Eases, StartAtZeroEndAtOneAndBendAsNamed) {
    struct Case {
        Ease ease;
        const char* name;
        float quarter, half;
    };
    const Case cases[] = {
        {Ease::Linear, "Linear", 0.25f, 0.5f},
        {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
        {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},
        {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
        {Ease::InCubic, "InCubic", 0.015625f, 0.125f},
        {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},
        {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f},
        {Ease::InQuart, "InQuart", 0.00390625f, 0.0625f},
        {Ease::OutQuart, "OutQuart", 0.68359375f, 0.9375f},
        {Ease::InOutQuart, "InOutQuart", 0.03125f, 0.5f},
        {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
        {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
        {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},
        {Ease::OutBack, "OutBack", 0.8174f, 1.0877f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Evaluate(c.ease, 0), 0, 1e-6);
        EXPECT_NEAR(Evaluate(c.ease, 1), 1, 1e-6);
        EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.quarter, 1e-4);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-4);
        // Outside [0, 1] the progress is held at the ends.
        EXPECT_NEAR(Evaluate(c.ease, -1), 0, 1e-6);
        EXPECT_NEAR(Evaluate(c.ease, 2), 1, 1e-6);
    }
}

TEST_F(TweenTest, EaseShapesTheMovement) {
    Object* o = MakeTarget();
    Tweens::Move(o, {1, 0, 0}, 1).SetEase(Ease::InQuad);
    // Half the time under InQuad gives 0.5 * 0.5 = 0.25 of the way.
    runner.Step(30);
    EXPECT_NEAR(o->position().x, 0.25f, 1e-4);
    runner.Step(30);
    EXPECT_EQ(o->position().x, 1);
}

TEST_F(TweenTest, PingPongRunsBackAndForthWithoutEnd) {
    Object* o = MakeTarget();
    int ends = 0;
    // The duration is that of one leg: 0.5 s is 30 steps out and 30 back. The end callback is set
    // only to show that it never runs.
    Tween t = Tweens::Move(o, {2, 0, 0}, 0.5f).SetPingPong().OnComplete([&] { ++ends; });
    runner.Step(15);
    EXPECT_NEAR(o->position().x, 1, 1e-3);  // a quarter of a round trip
    runner.Step(15);
    EXPECT_NEAR(o->position().x, 2, 1e-3);  // at the far end
    runner.Step(15);
    EXPECT_NEAR(o->position().x, 1, 1e-3);  // on the way back
    runner.Step(15);
    EXPECT_NEAR(o->position().x, 0, 1e-3);  // home again
    runner.Step(15);
    EXPECT_NEAR(o->position().x, 1, 1e-3);  // and out again
    // Ten more round trips of 60 steps. Only the range is checked afterwards, which leaves room
    // for drift in the summed frame times.
    runner.Step(600);
    EXPECT_TRUE(t.running());
    EXPECT_EQ(ends, 0);
    const float x = o->position().x;
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 2);
}

// The first tween ends in frame 16 and makes the second there. That one takes its first step in
// frame 17 and needs 15, so it ends in frame 31. The callback adds a tween while tweens are being
// stepped, so the step must cope with a list that grows under it.
TEST_F(TweenTest, EndCallbackRunsOnceAndCanChainAnotherTween) {
    Object* o = MakeTarget();
    std::vector<uint64_t> ends;
    Tweens::Move(o, {1, 0, 0}, 0.25f).OnComplete([&] {
        ends.push_back(Time::frameCount());
        Tweens::Move(o, {1, 1, 0}, 0.25f).OnComplete([&] { ends.push_back(Time::frameCount()); });
    });
    runner.Step(60);
    EXPECT_THAT(ends, ElementsAre(16u, 31u));
    EXPECT_EQ(o->position(), (Vec3{1, 1, 0}));
}

TEST_F(TweenTest, TweenDiesWithItsTargetWithoutItsCallback) {
    Object* o = MakeTarget();
    Object* other = Object::Create("other");
    int ends = 0;
    Tween t = Tweens::Move(o, {5, 0, 0}, 1).OnComplete([&] { ++ends; });
    // A second tween on another object shows that the death of one target ends only its own
    // tweens.
    Tweens::Move(other, {5, 0, 0}, 1);
    runner.Step(10);
    Object::Destroy(o);
    runner.Step();
    EXPECT_FALSE(t.running());
    EXPECT_EQ(Tweens::RunningCount(), 1u);
    t.Kill(true);  // the target is gone: completing it does nothing either
    // More than the 49 steps `other` still needs, and long enough for a surviving tween of `o` to
    // have reached its end and counted.
    runner.Step(100);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(other->position(), (Vec3{5, 0, 0}));
}

// Here Kill itself has to notice that the target is gone. In the test above a tween step had a
// chance to drop the tween first.
TEST_F(TweenTest, CompletingATweenWhoseTargetJustWentRunsNoCallback) {
    Object* o = MakeTarget();
    int ends = 0;
    Tween t = Tweens::Move(o, {5, 0, 0}, 1).OnComplete([&] { ++ends; });
    Object::Destroy(o);
    runner.Step();  // gone at the end of the frame; no tween step has seen it since
    t.Kill(true);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(t.running());
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    Object* a = MakeTarget("a");
    Object* b = Object::Create("b");
    int aEnds = 0, bEnds = 0;
    Tween ta = Tweens::Move(a, {4, 0, 0}, 1).OnComplete([&] { ++aEnds; });
    Tween tb = Tweens::Move(b, {4, 0, 0}, 1).OnComplete([&] { ++bEnds; });
    runner.Step(30);
    ta.Kill();
    tb.Kill(true);
    // Kept to check below that the killed tween does not move its object by even a rounding error.
    const Vec3 stopped = a->position();
    EXPECT_NEAR(stopped.x, 2, 1e-3);
    // Checked before another step: Kill(true) sets the end position at once.
    EXPECT_EQ(b->position(), (Vec3{4, 0, 0}));
    runner.Step(60);
    EXPECT_EQ(a->position(), stopped);
    EXPECT_EQ(aEnds, 0);
    EXPECT_EQ(bEnds, 1);
    tb.Kill(true);  // already over
    EXPECT_EQ(bEnds, 1);
    EXPECT_FALSE(Tween().running());
    Tween().Kill(true);  // an empty tween is harmless
}

TEST_F(TweenTest, KillAllStopsEveryTweenOfATarget) {
    Object* o = MakeTarget();
    Object* other = Object::Create("other");
    Tweens::Move(o, {1, 0, 0}, 1);
    Tweens::Scale(o, {2, 2, 2}, 1);
    Tween kept = Tweens::Move(other, {1, 0, 0}, 1);
    // The token stands for the target, so the move and the scale both go, whatever they animate.
    // The count drops at once, without a step.
    Tweens::KillAll(o->token());
    EXPECT_EQ(Tweens::RunningCount(), 1u);
    EXPECT_TRUE(kept.running());
}

TEST_F(TweenTest, ExceptionInACallbackIsLoggedAndOtherTweensGoOn) {
    Object* o = MakeTarget();
    Object* other = Object::Create("other");
    Tweens::Move(o, {1, 0, 0}, 0.1f).OnComplete([] { throw std::runtime_error("callback failed"); });
    Tween steady = Tweens::Move(other, {1, 0, 0}, 0.5f);
    // This tween has the same target as `steady`, which must still arrive although its neighbour
    // throws.
    Tweens::Value(other->token(), 0, 1, 0.2f, [](float v) {
        if (v > 0.5f) throw std::runtime_error("step failed");
    });
    runner.Step(40);
    EXPECT_EQ(other->position(), (Vec3{1, 0, 0}));
    EXPECT_EQ(o->position(), (Vec3{1, 0, 0}));
    const auto errors = Errors();
    ASSERT_FALSE(errors.empty());
    // The order follows from the timing: the end callback throws on step 6 (0.1 s), and the value
    // first exceeds 0.5 on step 7 of 12 (7 / 12 = 0.58).
    EXPECT_EQ(errors[0], "Exception in tween end callback: callback failed");
    EXPECT_EQ(errors[1], "Exception in tween step: step failed");
}

TEST_F(TweenTest, GameTimeTweensStopAtTimeScaleZeroRealTimeOnesGoOn) {
    Object* o = MakeTarget();
    Object* r = Object::Create("real");
    Tweens::Move(o, {1, 0, 0}, 0.5f);
    Tween real = Tweens::Move(r, {1, 0, 0}, 0.5f).SetRealTime();
    // Frames go on at scale zero, but game time stands still, so only the tween on real time
    // advances.
    Time::SetTimeScale(0);
    runner.Step(30);
    EXPECT_EQ(o->position().x, 0);
    EXPECT_FALSE(real.running());
    EXPECT_EQ(r->position().x, 1);
    Time::SetTimeScale(1);
    // The paused tween needs its full 30 steps now. The frames spent at scale zero are not made up
    // for.
    runner.Step(30);
    EXPECT_EQ(o->position().x, 1);
}

TEST_F(TweenTest, ValueFadeAndScaleApplyTheirNumbers) {
    Object* o = MakeTarget();
    o->AddComponent<CanvasGroup>();
    Image* img = o->AddComponent<Image>();
    auto* group = o->GetComponent<CanvasGroup>();
    std::vector<float> seen;
    Tweens::Value(o->token(), 10, 20, 0.5f, [&](float v) { seen.push_back(v); });
    img->Fade(0.2f, 0.5f);
    group->Fade(0, 0.5f);
    Tweens::Scale(o, {3, 3, 1}, 0.5f);
    // Half of each way: 10 to 20 gives 15, alpha 1 to 0.2 gives 0.6, the group's 1 to 0 gives 0.5,
    // and scale 1 to 3 gives 2.
    runner.Step(15);
    EXPECT_NEAR(seen.back(), 15, 1e-3);
    EXPECT_NEAR(img->alpha(), 0.6f, 1e-3);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3);
    EXPECT_NEAR(o->localScale().x, 2, 1e-3);
    runner.Step(15);
    EXPECT_EQ(seen.back(), 20);
    // One call for each of the 30 steps, the last included, and none when the tween is made.
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_FLOAT_EQ(img->alpha(), 0.2f);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(o->localScale(), (Vec3{3, 3, 1}));
}

TEST_F(TweenTest, UpdateCallbackDoesNotReplaceWhatTheTweenAnimates) {
    Object* o = MakeTarget();
    Image* img = o->AddComponent<Image>();
    std::vector<float> seen;
    // The fade sets the alpha through a function of its own. OnUpdate must add a listener beside
    // it: if it took that function's place, `seen` would fill up while the image stayed opaque.
    img->Fade(0, 0.5f).OnUpdate([&](float a) { seen.push_back(a); });
    std::vector<float> moveSeen;
    Tweens::Move(o, {2, 0, 0}, 0.5f).OnUpdate([&](float p) { moveSeen.push_back(p); });
    runner.Step(15);
    EXPECT_NEAR(img->alpha(), 0.5f, 1e-3);
    EXPECT_NEAR(seen.back(), 0.5f, 1e-3);
    EXPECT_NEAR(moveSeen.back(), 0.5f, 1e-3);  // a move reports its progress
    EXPECT_NEAR(o->position().x, 1, 1e-3);
    runner.Step(15);
    EXPECT_EQ(img->alpha(), 0);
    EXPECT_EQ(seen.back(), 0);
}

// The fade is tied to the image, not to the object that carries it. The object lives on here with
// no components, and the tween must end all the same.
TEST_F(TweenTest, FadeDiesWithItsImage) {
    Object* o = MakeTarget();
    Image* img = o->AddComponent<Image>();
    Tween t = img->Fade(0, 1);
    runner.Step(10);
    Object::Destroy(img);
    runner.Step(2);
    EXPECT_FALSE(t.running());
    EXPECT_EQ(o->components().size(), 0u);
}

// Both parameters are taken by value, so they are kept in the coroutine's frame. The caller passes
// a temporary tween, and a reference to it would dangle once the routine is suspended.
Routine AwaitThenNote(Journal* j, Tween t) {
    co_await t;
    j->push_back("over at " + std::to_string(Time::frameCount()));
}

TEST_F(TweenTest, AwaitingATweenWhoseTargetDiesEndsTheWait) {
    Object* o = MakeTarget();
    // The waiter is an object of its own, so that destroying the target does not take the waiting
    // routine with it.
    auto* waiter = Object::Create("waiter")->AddComponent<Script>(nullptr, "w");
    // At 5 s the tween would run for 300 steps, so within this test only the death of its target
    // can end the wait.
    waiter->StartRoutine(AwaitThenNote(&journal, Tweens::Move(o, {1, 0, 0}, 5)));
    runner.Step(3);
    EXPECT_THAT(journal, IsEmpty());
    Object::Destroy(o);
    runner.Step(3);
    // Frame 4 is over when Destroy is called, the object goes at the end of frame 5, and the wait
    // ends in frame 6.
    EXPECT_THAT(journal, ElementsAre("over at 6"));
}

}  // namespace
}  // namespace engine::test
