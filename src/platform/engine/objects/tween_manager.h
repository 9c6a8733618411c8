#pragma once
// Owns the running tweens and advances them once a frame.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/tween.h"

namespace engine {

struct Clock;

struct TweenState {
    enum class Status { Running, Completed, Killed };
    std::weak_ptr<LifeToken> target;
    std::function<void(float)> apply;  // takes the eased progress 0..1
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
    float duration = 0;
    double elapsed = 0;  // seconds since the start, on the tween's clock
    // Game and real time when it was made; SetRealTime may choose the clock after that. Timing
    // reads the engine's clock, like the routines' waits, so both agree on the frame a span ends.
    double startTime = 0, startRealTime = 0;
    Ease ease = Ease::Linear;
    bool pingPong = false;
    bool forward = true;
    bool realTime = false;
    bool wakesLoop = true;    // while it runs, the loop draws frames without sleeping
    float frameInterval = 0;  // real seconds between steps while nothing else draws; 0: every frame
    uint64_t createdFrame = 0;
    Status status = Status::Running;
    float from = 0, to = 1;  // for Value tweens: what onUpdate receives

    // Running and its target still there: a tween dies with its target even before a step sees it.
    bool alive() const { return status == Status::Running && !target.expired(); }
};

class TweenManager {
  public:
    explicit TweenManager(const Clock& clock) : clock_(clock) {}
    std::shared_ptr<TweenState> Add(std::shared_ptr<TweenState> t);
    void Tick();
    void KillAll(const std::shared_ptr<LifeToken>& target);
    void Clear() { tweens_.clear(); }
    size_t runningCount() const;
    // Seconds after the last frame until a tween needs the next: 0 while one steps every frame.
    float NextWake() const;
    // Applies the end state and runs the callback.
    void Complete(TweenState& t);

  private:
    const Clock& clock_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
