#pragma once
// A recording played back: which events are due at a time since the first frame, as the engine
// receives them on the screen at hand. The front end asks before each frame and hands what is due to
// the engine through its usual input path.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/engine/input/input_recording.h"

namespace engine {

class InputReplay {
  public:
    explicit InputReplay(std::vector<RecordedInput> events);

    // Hands every event due by `t` to `deliver`, in order, with its recorded time; pointer positions
    // are scaled to `screen`. A key pressed in an earlier call is released first: each press lasts
    // one frame.
    void DeliverDue(double t, Vec2i screen, const std::function<void(double t, const EngineInput&)>& deliver);
    // When the next call has something to deliver: a time no later than the last call's while a
    // release waits, infinity once everything has been delivered.
    double NextDue() const;
    bool Finished() const;
    // The time of the last event; 0 for an empty recording.
    double EndTime() const;
    // How many of the recorded events have been delivered, and how many there are.
    std::size_t Delivered() const { return next_; }
    std::size_t Size() const { return events_.size(); }

  private:
    std::vector<RecordedInput> events_;
    std::size_t next_ = 0;
    std::vector<RecordedInput> releases_;
};

}  // namespace engine
