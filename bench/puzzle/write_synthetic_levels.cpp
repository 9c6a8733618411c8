// Writes the world-3-sized made-up levels of the solver benchmark (synthetic_levels.h, the same
// count and seed as BM_SolveSynthetic/larger:0) as level files, so that the level tool and
// bench/puzzle/peer-exact-cover can take them like the shipped pack.
//
//   hexfill_write_synthetic_levels DIR     (writes DIR/synthetic_NN.json)
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "synthetic_levels.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: hexfill_write_synthetic_levels DIR\n";
        return EXIT_FAILURE;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const auto levels = hexfill::bench::MakeSyntheticLevels(20, {}, 3);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string name =
            std::string("synthetic_") + (i < 10 ? "0" : "") + std::to_string(i) + ".json";
        std::ofstream out(dir / name);
        out << nlohmann::ordered_json{{"positions", levels[i].positions}, {"pieces", levels[i].pieces}}.dump()
            << "\n";
        if (!out) {
            std::cerr << "hexfill_write_synthetic_levels: cannot write " << (dir / name).string() << "\n";
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}
