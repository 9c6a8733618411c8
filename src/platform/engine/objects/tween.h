#pragma once
// Tweens: move, scale, fade or animate a number over a duration or at a speed, with an ease, an
// optional endless back-and-forth loop and a callback at the end. A tween dies, without its
// callback, when its target is destroyed; a routine can co_await it.
//
// A tween made during a frame starts advancing on the next frame, so a tween of d seconds made at
// game time t ends on the first frame at or after t + d.
#include <functional>
#include <memory>

#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/routine.h"
#include "platform/engine/values/math.h"

namespace engine {

class Object;
class Component;
struct TweenState;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

// The eased progress for a linear progress t in [0, 1].
float Evaluate(Ease ease, float t);

class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}

    Tween& SetEase(Ease ease);
    // Runs back and forth without end.
    Tween& SetPingPong();
    // Measures the duration in real seconds, regardless of the time scale.
    Tween& SetRealTime(bool realTime = true);
    // An endless tween whose owner decides when it is worth drawing (IsAnimating) does not by
    // itself keep an idle loop awake.
    Tween& SetWakesLoop(bool wakes);
    // Steps it this many times a second rather than every frame: an idle loop sleeps between its
    // steps, and a slow decoration does not keep the whole screen drawing at the display's rate.
    // Its last step still falls on its end. 0 (the default): every frame.
    Tween& SetFrameRate(float framesPerSecond);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void(float value)> callback);

    bool running() const;
    float duration() const;
    // Stops the tween where it is; with complete, it jumps to its end and runs the callback.
    void Kill(bool complete = false);

    struct Awaiter {
        std::shared_ptr<TweenState> state;
        bool await_ready() const;
        void await_suspend(Routine::Handle h) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

  private:
    std::shared_ptr<TweenState> state_;
};

namespace Tweens {

// World position of an object.
Tween Move(Object* target, Vec3 worldTo, float duration);
Tween MoveAtSpeed(Object* target, Vec3 worldTo, float unitsPerSecond);
Tween MoveLocal(Object* target, Vec3 localTo, float duration);
// Local scale of an object.
Tween Scale(Object* target, Vec3 to, float duration);
Tween ScaleAtSpeed(Object* target, Vec3 to, float unitsPerSecond);
// A number from `from` to `to`, handed to apply at every step. Dies with `owner`.
Tween Value(const std::shared_ptr<LifeToken>& owner, float from, float to, float duration,
            std::function<void(float)> apply);
// Stops every tween on this target (no callbacks).
void KillAll(const std::shared_ptr<LifeToken>& target);
size_t RunningCount();

}  // namespace Tweens

}  // namespace engine
