// The levels that ship: every catalogue entry is a sound, solvable level that fits the screen and the
// tray, and every piece is one connected group of two to six cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "rules/hex_grid.h"
#include "rules/layout_strings.h"
#include "rules/level_check.h"
#include "rules/level_file.h"

namespace hexfill {
namespace {

namespace fs = std::filesystem;

// Checks the shipped asset folder itself, not sample data. The catalogue is parsed afresh by each
// test that needs it, and its level names are paths relative to this folder, so one string both
// opens a level file and matches the result of walking the directory. The tests pin the world
// list, compare the catalogue with the files on disk, then parse each listed level and check its
// board cells and pieces.
const fs::path ASSETS = HEXFILL_TEST_ASSETS_DIR;

nlohmann::json ReadCatalogue() {
    std::ifstream in(ASSETS / "catalogue.json");
    return nlohmann::json::parse(in);
}

std::vector<std::string> CatalogueLevels() {
    std::vector<std::string> levels;
    // Kept in a named variable because the loops below hold references into it; a temporary could
    // be gone before the first pass.
    const nlohmann::json catalogue = ReadCatalogue();
    for (const auto& world : catalogue["worlds"]) {
        for (const auto& level : world["levels"]) levels.push_back(level.get<std::string>());
    }
    return levels;
}

// Flood fill from the first cell: with A touching B and B touching C, A reaches B, B reaches C,
// and all three count as connected. An empty piece is not connected.
bool IsConnected(const std::vector<GridCoord>& cells) {
    if (cells.empty()) return false;
    std::vector<bool> reached(cells.size(), false);
    std::vector<std::size_t> open = {0};
    reached[0] = true;
    while (!open.empty()) {
        const std::size_t at = open.back();
        open.pop_back();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!reached[i] && AreNeighbours(cells[at], cells[i])) {
                // Marked when pushed, not when popped, so an index enters the list once and the
                // loop ends.
                reached[i] = true;
                open.push_back(i);
            }
        }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

TEST(ShippedLevels, CatalogueListsTheFourWorldsInOrder) {
    const nlohmann::json catalogue = ReadCatalogue();
    const std::vector<std::string> terms = {"World/Beginner", "World/Advanced", "World/Master",
                                            "World/Expert"};
    // Fatal on a mismatch, since the loop below indexes the worlds by the number of terms.
    ASSERT_EQ(catalogue["worlds"].size(), terms.size());
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const auto& world = catalogue["worlds"][i];
        EXPECT_EQ(world["worldId"].get<int>(), static_cast<int>(i));
        EXPECT_EQ(world["worldNameTerm"].get<std::string>(), terms[i]);
        EXPECT_GE(world["levels"].size(), i == 0 ? 8u : 4u);
    }
}

TEST(ShippedLevels, EveryLevelFileIsInTheCatalogueOnce) {
    const std::vector<std::string> listed = CatalogueLevels();
    const std::set<std::string> unique(listed.begin(), listed.end());
    EXPECT_EQ(unique.size(), listed.size()) << "a level is listed twice";
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(ASSETS / "levels")) {
        if (entry.path().extension() == ".json")
            files.insert(fs::relative(entry.path(), ASSETS).generic_string());
    }
    // Set equality works both ways: it fails for a file nobody listed and for a listed name with
    // no file.
    EXPECT_EQ(files, unique);
}

TEST(ShippedLevels, EveryLevelIsSoundAndFitsTheScreenAndTheTray) {
    const std::vector<std::string> levels = CatalogueLevels();
    // With no levels the loop below would pass without checking anything.
    ASSERT_FALSE(levels.empty());
    for (const std::string& name : levels) {
        SCOPED_TRACE(name);
        const GameLevel level = ReadLevelFile(ASSETS / name);
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // entries found.
        EXPECT_EQ(CheckLevel(level), std::vector<std::string>{});
        for (const PositionEntry& entry : ParsePositions(level.positions)) {
            // Columns 0..11 and rows 0..8 keep the board inside the portrait screen.
            EXPECT_TRUE(entry.coord.x >= 0 && entry.coord.x <= 11 && entry.coord.y >= 0 && entry.coord.y <= 8)
                << ConvertToString(entry.coord);
        }
        for (const PieceEntry& piece : ParsePieces(level.pieces)) {
            EXPECT_GE(piece.cells.size(), 2u) << "piece " << piece.id;
            EXPECT_LE(piece.cells.size(), 6u) << "piece " << piece.id;
            EXPECT_TRUE(IsConnected(piece.cells)) << "piece " << piece.id;
        }
    }
}

}  // namespace
}  // namespace hexfill
