// The level solver, on one core.
//
// ShippedPack: every level under assets/levels (the catalogue's 28), each solved with all its
// solutions counted up to the limit 2, as `hexfill-levels solve` does. The layouts are read before
// the timing; a second case times reading the layout strings too.
//
// Synthetic: 20 made-up levels of 40 to 60 cells with 7 to 10 pieces, up to 3 stones and one
// redundant piece each (synthetic_levels.h), and 20 of 80 to 100 cells with 12 to 16 pieces, to see
// how the search grows beyond the shipped sizes.
//
// Counters: levels per iteration, search nodes per iteration (the same every iteration) and
// solutions per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/level_file.h"
#include "rules/level_limits.h"
#include "rules/level_solver.h"
#include "synthetic_levels.h"

namespace {

using namespace hexfill;
namespace fs = std::filesystem;

std::vector<GameLevel> ShippedLevels() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(HEXFILL_BENCH_ASSETS_DIR) / "levels"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) throw std::runtime_error("no level files under " HEXFILL_BENCH_ASSETS_DIR "/levels");
    std::vector<GameLevel> levels;
    for (const fs::path& file : files) levels.push_back(ReadLevelFile(file));
    return levels;
}

std::vector<LevelLayout> Layouts(const std::vector<GameLevel>& levels) {
    std::vector<LevelLayout> layouts;
    for (const GameLevel& level : levels) layouts.push_back(ReadLevelLayout(level));
    return layouts;
}

void Solve(benchmark::State& state, const std::vector<LevelLayout>& layouts) {
    std::uint64_t nodes = 0;
    std::uint64_t solutions = 0;
    for (auto _ : state) {
        nodes = 0;
        solutions = 0;
        for (const LevelLayout& layout : layouts) {
            const LevelSolveResult result = SolveLevel(layout);
            nodes += result.nodes;
            solutions += result.solutions;
        }
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["levels"] = static_cast<double>(layouts.size());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["solutions"] = static_cast<double>(solutions);
}

void BM_SolveShippedPack(benchmark::State& state) {
    static const std::vector<LevelLayout> layouts = Layouts(ShippedLevels());
    Solve(state, layouts);
}
BENCHMARK(BM_SolveShippedPack)->Unit(benchmark::kMicrosecond);

void BM_SolveShippedPackFromText(benchmark::State& state) {
    static const std::vector<GameLevel> levels = ShippedLevels();
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        nodes = 0;
        for (const GameLevel& level : levels) nodes += SolveLevel(ReadLevelLayout(level)).nodes;
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_SolveShippedPackFromText)->Unit(benchmark::kMicrosecond);

void BM_SolveSynthetic(benchmark::State& state) {
    static const std::vector<LevelLayout> world3 = Layouts(bench::MakeSyntheticLevels(20, {}, 3));
    static const std::vector<LevelLayout> larger =
        Layouts(bench::MakeSyntheticLevels(20, {80, 100, 12, 16, 4}, 4));
    Solve(state, state.range(0) == 0 ? world3 : larger);
}
BENCHMARK(BM_SolveSynthetic)->ArgName("larger")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
