#pragma once
// The "cleared/levels" totals that the play screen and the world list both show: the levels cleared
// in every entry of the progress record, out of every level of the catalogue. Summed in 64 bits, so a
// record changed by hand cannot wrap them, and counted in one place, so the two screens agree.
#include <cstdint>
#include <string>

namespace hexfill {

class DataManager;
class GameInformation;

struct ProgressTotals {
    int64_t cleared = 0;
    int64_t levels = 0;

    // The catalogue may be absent (no levels counted).
    static ProgressTotals Count(const DataManager& record, const GameInformation* catalogue);
    // The cleared count with at least three digits, zero-padded, "/" and the level count: "007/240".
    std::string Text() const;
};

}  // namespace hexfill
