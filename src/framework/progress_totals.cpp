/*
 * Adds up two independent sums and formats them; neither is checked against the other.
 */
#include "framework/progress_totals.h"

#include "framework/data_manager.h"
#include "framework/game_information.h"
#include "framework/world_info.h"

namespace hexfill {

ProgressTotals ProgressTotals::Count(const DataManager& record, const GameInformation* catalogue) {
    ProgressTotals totals;
    for (const WorldData& w : record.worldDatas) totals.cleared += w.numberOfLevelCleared;
    // Without a catalogue levels stays 0, so the text ends in "/0".
    if (catalogue)
        for (const WorldInfo& w : catalogue->worldInfos) totals.levels += int64_t(w.gameLevels.size());
    return totals;
}

std::string ProgressTotals::Text() const {
    std::string digits = std::to_string(cleared < 0 ? -cleared : cleared);
    // Padding comes before the sign: -7 gives "007", then "-007".
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return (cleared < 0 ? "-" : "") + digits + "/" + std::to_string(levels);
}

}  // namespace hexfill
