#pragma once
// Fires its event at most once every few days: when it starts, it compares today's day number with
// the one it last fired on (kept under "day_action_" + actionName) and fires when at least
// dayInterval days lie between them. Days are counted on the device's local calendar.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/listener_list.h"

namespace hexfill {

class DayAction : public engine::Component {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    int32_t dayInterval = 1;
    std::string actionName;
    engine::ListenerList<> onActionReached{"DayAction.onActionReached"};
    // The device's clock; tests set their own.
    Clock clock = [] { return std::chrono::system_clock::now(); };

    // Whole days from 1970-01-01 00:00 to this moment on the local calendar.
    static int32_t LocalDayNumber(std::chrono::system_clock::time_point when);
    std::string Key() const { return "day_action_" + actionName; }

  protected:
    void Start() override;
};

}  // namespace hexfill
