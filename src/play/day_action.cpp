/*
 * Fires an event when enough local calendar days have passed since the stored day, and stores
 * today's number before invoking the listeners.
 */
#include "play/day_action.h"

#include <ctime>

#include "framework/c_prefs.h"

namespace hexfill {

int32_t DayAction::LocalDayNumber(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    // The local date as a count of civil days since 1970-01-01.
    const std::chrono::year_month_day date{std::chrono::year(local.tm_year + 1900),
                                           std::chrono::month(unsigned(local.tm_mon + 1)),
                                           std::chrono::day(unsigned(local.tm_mday))};
    return int32_t(std::chrono::sys_days(date).time_since_epoch().count());
}

void DayAction::Start() {
    const int32_t today = LocalDayNumber(clock());
    const int32_t last = CPrefs::GetInt(Key(), -1);
    // An absent key reads as -1, so day 20000 gives 20001. The 64-bit subtraction cannot overflow.
    if (int64_t(today) - last >= dayInterval) {
        CPrefs::SetInt(Key(), today);
        onActionReached.Invoke();
    }
}

}  // namespace hexfill
