#pragma once
// Made-up levels for the solver benchmarks, larger and rougher than the shipped ones: a connected
// blob of cells with a few stones beside it, cut into connected pieces grown side by side from
// random seeds, plus one redundant piece of three to five cells. The same seed gives the same levels.
#include <cstdint>
#include <vector>

#include "rules/game_level.h"

namespace hexfill::bench {

struct SyntheticSpec {
    int minCells = 40;
    int maxCells = 60;
    int minPieces = 7;
    int maxPieces = 10;
    int maxStones = 3;
};

std::vector<GameLevel> MakeSyntheticLevels(int count, const SyntheticSpec& spec, std::uint32_t seed);

}  // namespace hexfill::bench
