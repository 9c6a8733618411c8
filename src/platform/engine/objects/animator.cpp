/*
 * Runs a state machine in which states and transitions refer to each other by index, with -1 for
 * no state or any state. SetTrigger, Play, Start and Update all lead to Evaluate, which asks
 * DueTransition what to take and passes it to Enter until nothing is due. Enter is where the
 * current state changes and its callbacks run. Those callbacks may call back into the animator, so
 * evaluating_ marks a running loop: nested calls only record their change, and the outer loop
 * picks it up.
 */
#include "platform/engine/objects/animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/time.h"

namespace engine {
namespace {

// Enough for any chain a designer builds within one frame; a cycle of instant transitions stops here
// and goes on in the next frame instead of hanging this one.
constexpr int MAX_TRANSITIONS_PER_STEP = 32;

}  // namespace

Animator& Animator::AddState(State state) {
    if (state.name.empty() || state.name == ANY_STATE)
        throw std::invalid_argument("Animator state needs a name of its own");
    if (IndexOf(state.name) >= 0)
        throw std::invalid_argument("Animator already has a state '" + state.name + "'");
    states_.push_back(std::move(state));
    // The first state becomes current without being entered; its callbacks wait for EnsureEntered.
    if (current_ < 0) current_ = 0;
    return *this;
}

Animator& Animator::AddState(std::string name, float duration, std::function<void(float)> animate) {
    State s;
    s.name = std::move(name);
    s.duration = duration;
    s.animate = std::move(animate);
    return AddState(std::move(s));
}

Animator& Animator::SetOnEnter(const std::string& state, std::function<void()> onEnter) {
    states_[size_t(RequireState(state, "on-enter callback"))].onEnter = std::move(onEnter);
    return *this;
}

Animator& Animator::AddTransition(const std::string& from, const std::string& to,
                                  const std::string& trigger) {
    if (trigger.empty()) throw std::invalid_argument("Animator transition needs a trigger name");
    // Both names are resolved to indices here, so the states must be added first. States are only
    // ever appended, which keeps these indices valid.
    transitions_.push_back({from == ANY_STATE ? -1 : RequireState(from, "transition start"),
                            RequireState(to, "transition end"), trigger, std::nullopt});
    return *this;
}

Animator& Animator::AddTimedTransition(const std::string& from, const std::string& to,
                                       std::optional<float> seconds) {
    transitions_.push_back({from == ANY_STATE ? -1 : RequireState(from, "transition start"),
                            RequireState(to, "transition end"), std::string(), seconds});
    return *this;
}

int Animator::IndexOf(const std::string& state) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == state) return int(i);
    return -1;
}

int Animator::RequireState(const std::string& state, const char* role) const {
    const int i = IndexOf(state);
    if (i < 0) throw std::invalid_argument("Animator has no state '" + state + "' for the " + role);
    return i;
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? states_[size_t(current_)].name : none;
}

bool Animator::IsInState(const std::string& state) const {
    return current_ >= 0 && currentState() == state;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    const State& s = states_[size_t(current_)];
    if (s.duration <= 0) return 1;
    // timeInState_ itself is not wrapped: 1.2 s in a looping state of 0.5 s leaves 0.2 and gives
    // 0.4.
    if (s.loop) return std::fmod(timeInState_, s.duration) / s.duration;
    return std::min(1.f, timeInState_ / s.duration);
}

// For an any-state transition without seconds, this is the duration of whichever state is current.
// A looping state counts one pass.
float Animator::ExitTimeOf(const Transition& t) const {
    if (t.seconds) return *t.seconds;
    return current_ >= 0 ? states_[size_t(current_)].duration : 0;
}

void Animator::SetTrigger(const std::string& trigger) {
    triggers_.insert(trigger);
    // A trigger may come before Start; the starting state is still entered first, so its on-enter
    // callback is not skipped.
    EnsureEntered();
    Evaluate();
}

void Animator::ResetTrigger(const std::string& trigger) {
    triggers_.erase(trigger);
}

void Animator::Play(const std::string& state) {
    const int i = RequireState(state, "Play");
    // When a callback calls Play, the flag belongs to the loop already running and must stay set
    // until that loop ends.
    const bool outer = !evaluating_;
    evaluating_ = true;
    Enter(i, 0);
    if (outer) {
        evaluating_ = false;
        Evaluate();
    }
}

void Animator::Start() {
    EnsureEntered();
    Evaluate();
}

void Animator::EnsureEntered() {
    if (entered_ || current_ < 0) return;
    const bool outer = !evaluating_;
    // A trigger set by the on-enter callback only waits here; each caller runs Evaluate right
    // afterwards.
    evaluating_ = true;
    Enter(current_, 0);
    if (outer) evaluating_ = false;
}

void Animator::Enter(int state, float carriedTime) {
    current_ = state;
    entered_ = true;
    timeInState_ = carriedTime;
    finishedShown_ = false;
    ++enterCount_;
    if (const Engine* e = Engine::CurrentOrNull()) enteredFrame_ = e->clock().frame;
    // If onEnter plays another state, the count goes from, say, 5 to 6, and the older state's
    // animation no longer draws over the newer one.
    const int entering = enterCount_;
    // Copies: a callback may add states or transitions, which moves the vectors.
    const std::function<void()> onEnter = states_[size_t(state)].onEnter;
    if (onEnter) Guard("state enter", this, onEnter);
    if (enterCount_ == entering) Animate(normalizedTime());  // unless the callback moved on already
}

void Animator::Animate(float normalized) {
    if (current_ < 0) return;
    const State& s = states_[size_t(current_)];
    // Set before the callback runs: if that enters another state, Enter's reset of the flag must
    // be the last write.
    if (!s.loop && normalized >= 1) finishedShown_ = true;
    const std::function<void(float)> animate = s.animate;
    if (animate) Guard("state animation", this, [&] { animate(normalized); });
}

const Animator::Transition* Animator::DueTransition() const {
    auto due = [this](const Transition& t) {
        if (!t.trigger.empty()) return triggers_.count(t.trigger) > 0;
        return timeInState_ >= ExitTimeOf(t);
    };
    // Within each pass the transition added first wins. Skipping the current state as target keeps
    // an any-state transition from re-entering it on every step.
    for (const Transition& t : transitions_)
        if (t.from < 0 && t.to != current_ && due(t)) return &t;
    for (const Transition& t : transitions_)
        if (t.from == current_ && due(t)) return &t;
    return nullptr;
}

void Animator::Evaluate() {
    if (evaluating_ || current_ < 0) return;  // a callback set a trigger: the running loop takes it
    evaluating_ = true;
    for (int step = 0; step < MAX_TRANSITIONS_PER_STEP; ++step) {
        const Transition* due = DueTransition();
        if (!due) break;
        // A copy, because the callbacks below may add transitions and move the vector that due
        // points into.
        const Transition t = *due;
        float carried = 0;
        if (t.trigger.empty()) {
            // Leaving on time: the state's last look is shown before the next state's first.
            const State& s = states_[size_t(current_)];
            if (s.duration > 0 && !s.loop && !finishedShown_) Animate(1);
            // With a duration of 0.37 s and 0.40 s spent, the next state starts at 0.03 s. That
            // may already make its own timed transition due in the next step.
            carried = std::max(0.f, timeInState_ - ExitTimeOf(t));
        } else {
            // Taken before Enter, so one trigger serves one transition and an on-enter callback
            // can set it again.
            triggers_.erase(t.trigger);
        }
        Enter(t.to, carried);
    }
    evaluating_ = false;
}

void Animator::Update() {
    EnsureEntered();
    if (current_ < 0) return;
    // Like a tween, a state entered during a frame starts to play with the next one; a state entered
    // earlier in this frame (at start, or by an earlier trigger) has not lived this frame's time.
    if (enteredFrame_ != Time::frameCount())
        timeInState_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Counts entries instead of comparing current_, since a state can be entered again from
    // itself.
    const int before = enterCount_;
    Evaluate();
    if (enterCount_ != before) return;  // entering animated the new state already
    const State& s = states_[size_t(current_)];
    if (s.duration > 0 && (s.loop || !finishedShown_)) Animate(normalizedTime());
}

bool Animator::IsAnimating() const {
    if (current_ < 0) return false;
    if (!unscaledTime && Time::timeScale() == 0) return false;  // frozen until the time scale returns
    // The starting state still has to be entered, which needs a frame.
    if (!entered_) return true;
    const State& s = states_[size_t(current_)];
    if (s.duration > 0 && (s.loop || !finishedShown_)) return true;
    // Only timed transitions need frames to come due; SetTrigger evaluates the others itself. The
    // any-state condition matches DueTransition, which ignores those into the current state.
    return std::any_of(transitions_.begin(), transitions_.end(), [this](const Transition& t) {
        return t.trigger.empty() && (t.from == current_ || (t.from < 0 && t.to != current_));
    });
}

}  // namespace engine
