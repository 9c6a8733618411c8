// The animator moves between named states on triggers and on time, keeps triggers until a transition
// takes them, and animates each state with its normalized time - enough for a screen fader and a gift
// box.
#include "platform/engine/objects/animator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/time.h"
#include "platform/engine/widget_scene.h"

namespace widgettest {
namespace {

// Drives small state machines through SetTrigger, Play and stepped frames, and reads back the
// state, the animated value and whether the host may sleep. Each test first builds its machine
// inside a scene, with the states added before the transitions that name them. Triggers act within
// the call itself, while timed transitions need frames to be stepped. Durations are chosen against
// 60 frames a second: this one is 22.2 frames, so the fade ends between two frames and leaves an
// overshoot.
constexpr float FADE = 0.37f;

class AnimatorTest : public WidgetScene {
  protected:
    // A full-screen fader: Idle -fade_out-> FadeOut -(played)-> ScreenFader_Out -fade_in-> FadeIn -> Idle.
    void BuildFader() {
        Build([this](Object* canvas) {
            Image* img = MakeImage(canvas, "Fader", {1080, 1920}, {0, 0}, Color::Black().WithAlpha(0));
            image_ = img;
            animator_ = img->object()->AddComponent<Animator>();
            // The first state added is the one the machine starts in. A duration of 0 makes a
            // resting state, whose animation sets a fixed look.
            animator_->AddState("Idle", 0, [img](float) { img->SetAlpha(0); });
            animator_->AddState("FadeOut", FADE, [img](float t) { img->SetAlpha(t); });
            animator_->AddState("ScreenFader_Out", 0, [img](float) { img->SetAlpha(1); });
            animator_->AddState("FadeIn", FADE, [img](float t) { img->SetAlpha(1 - t); });
            animator_->AddTransition("Idle", "FadeOut", "fade_out");
            // With no time given, the transition is taken once the state has played to its end,
            // here after FADE seconds.
            animator_->AddTimedTransition("FadeOut", "ScreenFader_Out");
            animator_->AddTransition("ScreenFader_Out", "FadeIn", "fade_in");
            animator_->AddTimedTransition("FadeIn", "Idle");
            // The callbacks are set while the scene is being built, before the start state is
            // entered, so that entry is recorded too.
            for (const char* s : {"Idle", "FadeOut", "ScreenFader_Out", "FadeIn"})
                animator_->SetOnEnter(s, [this, s] { entered_.push_back(s); });
        });
    }
    // A gift box: Closed -open-> Opening (0.5 s) -> Opened; it starts with a short intro.
    void BuildGiftBox() {
        Build([this](Object* canvas) {
            Object* box = Object::Create("Box", canvas);
            animator_ = box->AddComponent<Animator>();
            animator_->AddState("Intro", 0.3f);
            animator_->AddState("Closed");
            animator_->AddState("Opening", 0.5f, [this](float t) { lid_ = t; });
            animator_->AddState("Opened");
            // Closed has no timed way out: after the intro the box rests there until open is set.
            animator_->AddTimedTransition("Intro", "Closed");
            animator_->AddTransition("Closed", "Opening", "open");
            animator_->AddTimedTransition("Opening", "Opened");
        });
    }

    Image* image_ = nullptr;
    Animator* animator_ = nullptr;
    std::vector<std::string> entered_;
    // Outside the 0 to 1 of normalized time, so a first call with 0 can be told from no call at
    // all.
    float lid_ = -1;
};

TEST_F(AnimatorTest, FaderFadesOutRestsFadedAndFadesBackIn) {
    BuildFader();
    EXPECT_TRUE(animator_->IsInState("Idle"));
    EXPECT_EQ(entered_, std::vector<std::string>{"Idle"});
    // Nothing moves in a resting state, so the host may wait for input without end instead of
    // drawing frames.
    EXPECT_EQ(runner().engine().IdleWait(), EngineHost::FOREVER);

    animator_->SetTrigger("fade_out");
    EXPECT_EQ(animator_->currentState(), "FadeOut") << "a trigger is taken at once";
    EXPECT_FALSE(animator_->IsTriggerSet("fade_out"));
    EXPECT_FLOAT_EQ(image_->alpha(), 0);
    EXPECT_TRUE(animator_->IsAnimating());
    // A wait of 0 asks for the next frame at once, as the fade has to be drawn.
    EXPECT_EQ(runner().engine().IdleWait(), 0.f);

    runner().Step(12);  // 0.2 s of the 0.37 s fade
    EXPECT_NEAR(image_->alpha(), 0.2f / FADE, 1e-4);
    EXPECT_NEAR(animator_->normalizedTime(), 0.2f / FADE, 1e-4);

    // 12 + 11 = 23 frames, the first whole number past 22.2. The step to the resting state needs
    // no trigger.
    runner().Step(11);  // 0.383 s: the fade has played
    EXPECT_EQ(animator_->currentState(), "ScreenFader_Out");
    EXPECT_FLOAT_EQ(image_->alpha(), 1);
    EXPECT_FALSE(animator_->IsAnimating());
    EXPECT_EQ(runner().engine().IdleWait(), EngineHost::FOREVER) << "the faded screen needs no frames";

    animator_->SetTrigger("fade_in");
    // 0.1 s of 0.37 s leaves alpha at about 0.73; the 0.3 s that follow bring the total to 0.4 s,
    // past the end of the fade.
    runner().StepSeconds(0.1f);
    EXPECT_NEAR(image_->alpha(), 1 - 0.1f / FADE, 1e-3);
    runner().StepSeconds(0.3f);
    EXPECT_TRUE(animator_->IsInState("Idle"));
    EXPECT_FLOAT_EQ(image_->alpha(), 0);
    EXPECT_EQ(entered_, (std::vector<std::string>{"Idle", "FadeOut", "ScreenFader_Out", "FadeIn", "Idle"}));
}

TEST_F(AnimatorTest, TimedStatesFollowGameTime) {
    BuildFader();
    // A time scale of 0 stops game time but not the frames, and a trigger is still taken.
    Time::SetTimeScale(0);
    animator_->SetTrigger("fade_out");
    runner().StepSeconds(1);
    EXPECT_TRUE(animator_->IsInState("FadeOut")) << "a stopped clock holds the fade";
    // Though in the middle of a fade, it does not count as animating, since more frames would
    // change nothing.
    EXPECT_FALSE(animator_->IsAnimating());
    Time::SetTimeScale(2);
    // 12 frames are 0.2 real seconds, doubled to 0.4 by the scale, which is more than the 0.37 s
    // of the fade.
    runner().Step(12);  // 0.4 game seconds
    EXPECT_TRUE(animator_->IsInState("ScreenFader_Out"));

    Time::SetTimeScale(0);
    animator_->unscaledTime = true;
    animator_->SetTrigger("fade_in");
    runner().StepSeconds(0.4f);
    EXPECT_TRUE(animator_->IsInState("Idle")) << "an animator on real time plays while the game is stopped";
}

TEST_F(AnimatorTest, TriggerWaitsUntilAStateTakesItAndResetClearsIt) {
    BuildGiftBox();
    EXPECT_TRUE(animator_->IsInState("Intro"));
    animator_->SetTrigger("open");
    EXPECT_TRUE(animator_->IsInState("Intro"));
    EXPECT_TRUE(animator_->IsTriggerSet("open"));
    // The intro ends at 0.3 s. Closed takes the waiting trigger in the same update, so Opening is
    // reached without a further call.
    runner().StepSeconds(0.35f);
    EXPECT_TRUE(animator_->IsInState("Opening")) << "the waiting trigger is taken as Closed is reached";
    EXPECT_FALSE(animator_->IsTriggerSet("open"));

    runner().StepSeconds(0.6f);
    EXPECT_TRUE(animator_->IsInState("Opened"));
    animator_->SetTrigger("open");
    EXPECT_TRUE(animator_->IsTriggerSet("open")) << "nothing in Opened takes it: it stays";
    animator_->ResetTrigger("open");
    // If the trigger were still set, Closed would take it at once and the box would be in Opening.
    animator_->Play("Closed");
    EXPECT_TRUE(animator_->IsInState("Closed")) << "a reset trigger is gone";
}

TEST_F(AnimatorTest, StateAnimationGetsNormalizedTimeAndTheOvershootIsCarried) {
    BuildGiftBox();
    // Skips the intro, so that the time in Opening is counted from the trigger alone.
    animator_->Play("Closed");
    animator_->SetTrigger("open");
    EXPECT_FLOAT_EQ(lid_, 0) << "entering a state shows its first look";
    struct Sample {
        int frames;  // from the trigger, at 60 frames a second
        float lid;
    };
    int stepped = 0;
    // Frames are counted from the trigger, so each round steps only the difference. 6 frames are
    // 0.1 s of 0.5 s, which gives 0.2; at 31 frames the state is over, and its animation has been
    // given exactly 1 and not 1.03.
    for (const Sample s : std::vector<Sample>{{6, 0.2f}, {15, 0.5f}, {27, 0.9f}, {31, 1}}) {
        runner().Step(s.frames - stepped);
        stepped = s.frames;
        SCOPED_TRACE(s.frames);
        EXPECT_NEAR(lid_, s.lid, 1e-4);
    }
    EXPECT_TRUE(animator_->IsInState("Opened"));
    // 31 frames are 0.5167 s: Opened has been entered 1/60 s ago.
    EXPECT_NEAR(animator_->timeInState(), 31.f / 60 - 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(animator_->normalizedTime(), 1) << "a resting state is always at its end";
    EXPECT_FALSE(animator_->IsAnimating());
}

TEST_F(AnimatorTest, LoopingStateStartsOverAndAnyStateTransitionsInterrupt) {
    std::vector<float> wobble;
    Build([&](Object* canvas) {
        Object* o = Object::Create("Box", canvas);
        animator_ = o->AddComponent<Animator>();
        // The whole State is filled in here because this one also sets loop.
        Animator::State idle;
        idle.name = "Wobble";
        idle.duration = 0.5f;
        idle.loop = true;
        idle.animate = [&](float t) { wobble.push_back(t); };
        animator_->AddState(idle);
        animator_->AddState("Hidden");
        animator_->AddTransition(Animator::ANY_STATE, "Hidden", "hide");
        animator_->AddTransition("Hidden", "Wobble", "show");
    });
    runner().Step(35);  // 0.583 s after the first frame's start
    // back() on an empty vector is undefined, so the test has to stop here if no frame reached the
    // animation.
    ASSERT_FALSE(wobble.empty());
    // 0.583 s is one full round of 0.5 s and 0.083 s of the next, so normalized time is about
    // 0.167.
    EXPECT_NEAR(wobble.back(), (35.f / 60 - 0.5f) / 0.5f, 1e-3);
    EXPECT_TRUE(animator_->IsAnimating()) << "a loop needs frames for as long as it plays";

    animator_->SetTrigger("hide");
    EXPECT_TRUE(animator_->IsInState("Hidden"));
    animator_->SetTrigger("hide");
    EXPECT_TRUE(animator_->IsInState("Hidden"));
    EXPECT_TRUE(animator_->IsTriggerSet("hide")) << "no transition from any state into the state it is in";
    // Left set, hide would be taken from any state, and Wobble would be left again as soon as show
    // entered it.
    animator_->ResetTrigger("hide");
    animator_->SetTrigger("show");
    EXPECT_TRUE(animator_->IsInState("Wobble"));
}

TEST_F(AnimatorTest, ChainOfInstantStatesRunsInOneGoAndACycleCannotHangAFrame) {
    std::vector<std::string> seen;
    Build([&](Object* canvas) {
        animator_ = Object::Create("Chain", canvas)->AddComponent<Animator>();
        for (const char* s : {"A", "B", "C", "Ping", "Pong"}) {
            animator_->AddState(s);
            animator_->SetOnEnter(s, [&seen, s] { seen.push_back(s); });
        }
        animator_->AddTransition("A", "B", "go");
        // An exit time of 0 lets the state be left in the same update that entered it, yet its
        // callback still runs.
        animator_->AddTimedTransition("B", "C", 0.f);
        animator_->AddTransition("C", "Ping", "loop");
        animator_->AddTimedTransition("Ping", "Pong", 0.f);
        animator_->AddTimedTransition("Pong", "Ping", 0.f);
    });
    animator_->SetTrigger("go");
    // SetTrigger alone runs A to B to C, with no frame stepped. C can be left only by a trigger,
    // so the chain stops there.
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C"}));
    animator_->SetTrigger("loop");
    const size_t afterOneGo = seen.size();
    // Three entries come from the first chain, so more than ten shows the cycle turning, and fewer
    // than a hundred shows that it is cut off within one call.
    EXPECT_GT(afterOneGo, 10u);
    EXPECT_LT(afterOneGo, 100u);
    runner().Step();
    EXPECT_GT(seen.size(), afterOneGo) << "the cycle goes on, a bounded number of steps a frame";
}

TEST_F(AnimatorTest, CallbackThatThrowsIsLoggedAndTheStateIsStillEntered) {
    BuildGiftBox();
    // Set after the build but before Opening is entered, so the exception comes up inside
    // SetTrigger, which must not pass it on.
    animator_->SetOnEnter("Opening", [] { throw std::runtime_error("lid stuck"); });
    animator_->Play("Closed");
    animator_->SetTrigger("open");
    EXPECT_TRUE(animator_->IsInState("Opening"));
    EXPECT_TRUE(Log::Contains("lid stuck"));
    // 0.6 s is longer than the 0.5 s of Opening: the exception has not stopped the state's clock
    // or its way out.
    runner().StepSeconds(0.6f);
    EXPECT_TRUE(animator_->IsInState("Opened"));
}

TEST_F(AnimatorTest, MisnamedStatesAreRefusedWhenTheMachineIsBuilt) {
    BuildGiftBox();
    // An unknown target, an unknown source, a name used twice and a jump to an unknown state each
    // throw at the call.
    EXPECT_THROW(animator_->AddTransition("Closed", "Missing", "open"), std::invalid_argument);
    EXPECT_THROW(animator_->AddTimedTransition("Nowhere", "Closed"), std::invalid_argument);
    EXPECT_THROW(animator_->AddState("Closed"), std::invalid_argument);
    EXPECT_THROW(animator_->Play("Missing"), std::invalid_argument);
    // Asking about an unknown name is no error; the answer is just false.
    EXPECT_FALSE(animator_->IsInState("Missing"));
}

}  // namespace
}  // namespace widgettest
