#pragma once
// A small state machine for the looks that designers animate: named states, named triggers, and
// transitions from one state to another on a trigger or after some seconds in the state.
//
//   animator->AddState("Idle");
//   animator->AddState("FadeOut", 0.37f, [img](float t) { img->SetAlpha(t); });
//   animator->AddState("Faded", 0, [img](float) { img->SetAlpha(1); });
//   animator->AddTransition("Idle", "FadeOut", "fade_out");
//   animator->AddTimedTransition("FadeOut", "Faded");  // when FadeOut has played
//   animator->SetTrigger("fade_out");
//
// A state may have a duration and an animation function, called every frame with the normalized time
// in the state (0 on entry, 1 at the end of the duration; a looping state starts over at 1), and an
// on-enter callback. The first state added is where the animator starts.
//
// A trigger stays set until a transition takes it: fired while no transition of the current state
// uses it, it waits and is taken as soon as the animator reaches a state that does. Trigger
// transitions are taken at once (in SetTrigger); timed ones as time passes, in game time unless the
// animator runs on real time. The time a timed transition overshoots by is carried into the next
// state, so a chain of states keeps step with the clock.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/objects/component.h"

namespace engine {

class Animator : public Component {
  public:
    // A transition from here is taken from whatever state the animator is in (except into the state
    // it is already in). Checked before the transitions of the current state.
    static constexpr const char* ANY_STATE = "Any State";

    struct State {
        std::string name;
        float duration = 0;  // seconds; 0 for a resting state
        bool loop = false;
        std::function<void(float normalizedTime)> animate;
        std::function<void()> onEnter;
    };

    // Measures time in real seconds, untouched by the time scale (for looks shown while paused).
    bool unscaledTime = false;

    Animator& AddState(State state);
    Animator& AddState(std::string name, float duration = 0, std::function<void(float)> animate = {});
    Animator& SetOnEnter(const std::string& state, std::function<void()> onEnter);
    // On a trigger.
    Animator& AddTransition(const std::string& from, const std::string& to, const std::string& trigger);
    // After `seconds` in the state; without seconds, when the state's duration has played.
    Animator& AddTimedTransition(const std::string& from, const std::string& to,
                                 std::optional<float> seconds = std::nullopt);

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(const std::string& trigger) const { return triggers_.count(trigger) > 0; }

    // Enters a state at once, whatever transitions say (its on-enter callback runs).
    void Play(const std::string& state);

    // The current state's name; the starting state until the animator has run; empty without states.
    const std::string& currentState() const;
    bool IsInState(const std::string& state) const;
    float timeInState() const { return timeInState_; }
    float normalizedTime() const;

    // True while the state plays its duration or waits for a timed transition.
    bool IsAnimating() const override;

  protected:
    void Start() override;
    void Update() override;

  private:
    struct Transition {
        int from;  // -1: any state
        int to;
        std::string trigger;           // empty for a timed transition
        std::optional<float> seconds;  // for timed ones; none: at the end of the state's duration
    };

    int IndexOf(const std::string& state) const;
    int RequireState(const std::string& state, const char* role) const;
    float ExitTimeOf(const Transition& t) const;
    void EnsureEntered();
    void Enter(int state, float carriedTime);
    void Animate(float normalized);
    // Takes every transition that is due now, in order; stops after a bounded number of steps so that
    // a cycle of instant transitions cannot hang a frame.
    void Evaluate();
    const Transition* DueTransition() const;

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::set<std::string> triggers_;
    int current_ = -1;
    bool entered_ = false;
    bool evaluating_ = false;
    float timeInState_ = 0;
    bool finishedShown_ = false;  // the end of a non-looping state's duration has been animated
    int enterCount_ = 0;
    uint64_t enteredFrame_ = 0;
};

}  // namespace engine
