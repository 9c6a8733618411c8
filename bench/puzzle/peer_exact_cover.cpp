// hexfill's exact cover on the matrices that `hexfill-levels solve --dump-matrix DIR` wrote, timed the
// way bench/puzzle/peer-exact-cover.mjs times the npm package dancing-links on the same files.
//
//   hexfill_exact_cover_peer DIR LIMIT...
//
// First one JSON line: for each LIMIT (0 for every cover), the count and the search nodes of every
// matrix of DIR, so that the two sides can be compared. Then it serves timed passes: for each line
// "LIMIT" read on stdin it solves every matrix once, building the solver from the matrix already in
// memory (the rows as column lists) and counting, and answers the pass's microseconds on a steady
// clock. peer-exact-cover.mjs asks for one pass and then times its own, repetition by repetition,
// so that a load on the shared machine falls on both sides alike.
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

// The counts and nodes of every matrix at a limit, for the two sides to compare.
Json Answers(const std::vector<Matrix>& matrices, std::uint64_t limit) {
    Json counts = Json::array();
    Json nodes = Json::array();
    for (const Matrix& m : matrices) {
        const hexfill::ExactCover::Result result = SolveOne(m, limit);
        counts.push_back(result.covers);
        nodes.push_back(result.nodes);
    }
    Json out = Json::object();
    out["limit"] = limit;
    out["counts"] = std::move(counts);
    out["nodes"] = std::move(nodes);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: hexfill_exact_cover_peer DIR LIMIT...\n";
        return EXIT_FAILURE;
    }
    try {
        const std::vector<Matrix> matrices = ReadMatrices(argv[1]);
        if (matrices.empty()) throw std::runtime_error(std::string("no matrix_*.json in ") + argv[1]);
        Json out = Json::object();
        Json names = Json::array();
        for (const Matrix& m : matrices) names.push_back(m.name);
        out["solver"] = "hexfill ExactCover";
        out["matrices"] = std::move(names);
        out["runs"] = Json::array();
        for (int i = 2; i < argc; ++i) out["runs"].push_back(Answers(matrices, std::stoull(argv[i])));
        std::cout << out.dump() << std::endl;
        // Then one timed pass over every matrix per line asked for ("LIMIT"), answered with its
        // microseconds: the driver alternates these passes with its own, repetition by repetition.
        std::uint64_t sink = 0;
        std::string line;
        while (std::getline(std::cin, line)) {
            const std::uint64_t limit = std::stoull(line);
            const auto start = std::chrono::steady_clock::now();
            for (const Matrix& m : matrices) sink += SolveOne(m, limit).covers;
            const auto end = std::chrono::steady_clock::now();
            std::cout << std::chrono::duration<double, std::micro>(end - start).count() << std::endl;
        }
        // The sum keeps the timed work from being optimised away.
        std::cerr << "hexfill_exact_cover_peer: " << sink << " covers in all\n";
        return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        std::cerr << "hexfill_exact_cover_peer: " << error.what() << "\n";
        return EXIT_FAILURE;
    }
}
