#include "platform/engine/input/input_replay.h"

#include <limits>

namespace engine {
namespace {

// Times read from text (0.05) and times counted in frames (3 / 60.0) differ in their last bits; an
// event is due on the frame whose time it names.
constexpr double DUE_SLACK = 1e-9;

}  // namespace

InputReplay::InputReplay(std::vector<RecordedInput> events) : events_(std::move(events)) {}

void InputReplay::DeliverDue(double t, Vec2i screen,
                             const std::function<void(double t, const EngineInput&)>& deliver) {
    std::vector<RecordedInput> releases;
    releases.swap(releases_);
    for (const RecordedInput& press : releases) deliver(press.t, KeyEvent{press.key, false});
    for (; next_ < events_.size() && events_[next_].t <= t + DUE_SLACK; ++next_) {
        const RecordedInput& e = events_[next_];
        if (e.type == RecordedType::Key) {
            deliver(e.t, KeyEvent{e.key, true});
            releases_.push_back(e);
        } else {
            deliver(e.t, ReplayPointer(e, screen));
        }
    }
}

double InputReplay::NextDue() const {
    if (!releases_.empty()) return -std::numeric_limits<double>::infinity();
    if (next_ < events_.size()) return events_[next_].t;
    return std::numeric_limits<double>::infinity();
}

bool InputReplay::Finished() const {
    return next_ >= events_.size() && releases_.empty();
}

double InputReplay::EndTime() const {
    return events_.empty() ? 0 : events_.back().t;
}

}  // namespace engine
