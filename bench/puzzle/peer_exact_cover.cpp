// hexfill's exact cover on the matrices that `hexfill-levels solve --dump-matrix DIR` wrote, timed the
// way bench/puzzle/peer-exact-cover.mjs times the npm package dancing-links on the same files.
//
//   hexfill_exact_cover_peer DIR [REPETITIONS]
//
// For each count (the solutions up to 2, then every solution), one repetition solves every matrix
// of DIR once: it builds the solver from the matrix already in memory (the rows as column lists)
// and counts. After a warm-up of a tenth of the repetitions, each repetition is timed with a steady
// clock; the answer is the median, in microseconds per pack, with the counts and search nodes of
// every matrix so that the two sides can be compared. JSON on stdout.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rules/exact_cover.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Matrix {
    std::string name;
    std::size_t primary = 0;
    std::size_t secondary = 0;
    std::vector<std::vector<int>> rowPrimary;
    std::vector<std::vector<int>> rowSecondary;
};

std::vector<Matrix> ReadMatrices(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("matrix_", 0) == 0 && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Matrix> matrices;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        const Json json = Json::parse(in);
        Matrix m;
        m.name = file.filename().string();
        m.primary = json.at("primary").get<std::size_t>();
        m.secondary = json.at("secondary").get<std::size_t>();
        for (const Json& row : json.at("rows")) {
            m.rowPrimary.push_back(row.at("primary").get<std::vector<int>>());
            m.rowSecondary.push_back(row.at("secondary").get<std::vector<int>>());
        }
        matrices.push_back(std::move(m));
    }
    return matrices;
}

hexfill::ExactCover::Result SolveOne(const Matrix& m, std::uint64_t limit) {
    hexfill::ExactCover cover(m.primary, std::vector<int>(m.secondary, 1));
    for (std::size_t r = 0; r < m.rowPrimary.size(); ++r) cover.AddRow(m.rowPrimary[r], m.rowSecondary[r]);
    hexfill::ExactCover::Options options;
    options.limit = limit;
    return cover.Search(options);
}

Json Measure(const std::vector<Matrix>& matrices, std::uint64_t limit, int repetitions) {
    Json counts = Json::array();
    Json nodes = Json::array();
    for (const Matrix& m : matrices) {
        const hexfill::ExactCover::Result result = SolveOne(m, limit);
        counts.push_back(result.covers);
        nodes.push_back(result.nodes);
    }
    std::uint64_t sink = 0;
    for (int i = 0; i < std::max(1, repetitions / 10); ++i) {
        for (const Matrix& m : matrices) sink += SolveOne(m, limit).covers;
    }
    std::vector<double> micros;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        for (const Matrix& m : matrices) sink += SolveOne(m, limit).covers;
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    Json out = Json::object();
    out["limit"] = limit;
    out["repetitions"] = repetitions;
    out["medianMicros"] = micros[micros.size() / 2];
    out["minMicros"] = micros.front();
    out["counts"] = std::move(counts);
    out["nodes"] = std::move(nodes);
    out["sink"] = sink;  // keeps the timed work from being optimised away
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: hexfill_exact_cover_peer DIR [REPETITIONS]\n";
        return EXIT_FAILURE;
    }
    try {
        const std::vector<Matrix> matrices = ReadMatrices(argv[1]);
        if (matrices.empty()) throw std::runtime_error(std::string("no matrix_*.json in ") + argv[1]);
        const int repetitions = argc == 3 ? std::stoi(argv[2]) : 200;
        if (repetitions < 1) throw std::runtime_error("REPETITIONS must be at least 1");
        Json out = Json::object();
        Json names = Json::array();
        for (const Matrix& m : matrices) names.push_back(m.name);
        out["solver"] = "hexfill ExactCover";
        out["matrices"] = std::move(names);
        out["runs"] = Json::array({Measure(matrices, 2, repetitions), Measure(matrices, 0, repetitions)});
        std::cout << out.dump() << "\n";
        return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        std::cerr << "hexfill_exact_cover_peer: " << error.what() << "\n";
        return EXIT_FAILURE;
    }
}
