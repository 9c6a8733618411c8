// The levels that ship: four worlds of sixty levels named in the catalogue, every one a sound level
// that fits the screen and the tray, proven by the solver, and each world within what it promises
// the player (sizes, pieces, stones, redundant pieces, one solution from the second world on).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "levelgen/board_shapes.h"
#include "levelgen/pack_generator.h"
#include "rules/hex_grid.h"
#include "rules/layout_strings.h"
#include "rules/level_check.h"
#include "rules/level_file.h"
#include "rules/level_limits.h"
#include "rules/level_solver.h"

namespace hexfill {
namespace {

namespace fs = std::filesystem;

// The tests check the shipped data in widening steps: the catalogue's own shape, its match with
// the files on disk, each level's layout alone, and last the totals per world with the solver's
// answer. Each test reads its files afresh through the helpers below, so none depends on another
// having run. Level names are paths relative to ASSETS with forward slashes, and both opening a
// level and comparing it with the folder rely on that form.
const fs::path ASSETS = HEXFILL_TEST_ASSETS_DIR;

// A missing or malformed file makes parse throw, which fails the calling test instead of handing
// it an empty document.
nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// Keeps catalogue order and any repeated name, since the duplicate check compares this list's
// length with that of a set made from it.
std::vector<std::string> CatalogueLevels() {
    std::vector<std::string> levels;
    const nlohmann::json catalogue = ReadJson(ASSETS / "catalogue.json");
    for (const auto& world : catalogue["worlds"]) {
        for (const auto& level : world["levels"]) levels.push_back(level.get<std::string>());
    }
    return levels;
}

TEST(ShippedLevels, CatalogueListsFourWorldsOfSixtyLevelsWithLocalizedNames) {
    const nlohmann::json catalogue = ReadJson(ASSETS / "catalogue.json");
    const nlohmann::json english = ReadJson(ASSETS / "i18n" / "en.json");
    const nlohmann::json german = ReadJson(ASSETS / "i18n" / "de.json");
    const std::vector<std::string> terms = {"World/Beginner", "World/Advanced", "World/Master",
                                            "World/Expert"};
    // Fatal on a mismatch, because the loop indexes the catalogue's worlds by the positions in
    // terms.
    ASSERT_EQ(catalogue["worlds"].size(), terms.size());
    for (std::size_t i = 0; i < terms.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& world = catalogue["worlds"][i];
        EXPECT_EQ(world["worldId"].get<int>(), static_cast<int>(i));
        EXPECT_EQ(world["worldNameTerm"].get<std::string>(), terms[i]);
        EXPECT_TRUE(english.contains(terms[i]));
        ASSERT_TRUE(german.contains(terms[i]));
        EXPECT_NE(german[terms[i]], english[terms[i]]) << "a German name of its own";
        // Fatal too: the loop below reads entries 0 to 59 without a check of its own.
        ASSERT_EQ(world["levels"].size(), 60u);
        for (std::size_t l = 0; l < 60; ++l) {
            // Numbers start at 1 and are padded to two digits: l = 8 gives "09" and l = 9 gives
            // "10".
            const std::string number = (l < 9 ? "0" : "") + std::to_string(l + 1);
            EXPECT_EQ(world["levels"][l].get<std::string>(),
                      "levels/world_" + std::to_string(i) + "/level_" + number + ".json");
        }
    }
}

TEST(ShippedLevels, EveryLevelFileIsInTheCatalogueOnce) {
    const std::vector<std::string> listed = CatalogueLevels();
    // A set drops repeats, so its size equals the list's only when no level is listed twice.
    const std::set<std::string> unique(listed.begin(), listed.end());
    EXPECT_EQ(unique.size(), listed.size()) << "a level is listed twice";
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(ASSETS / "levels")) {
        // The path is made relative to ASSETS and written with forward slashes on each platform,
        // so it can equal a catalogue entry such as "levels/world_0/level_01.json".
        if (entry.path().extension() == ".json")
            files.insert(fs::relative(entry.path(), ASSETS).generic_string());
    }
    // Equality of the sets catches both directions: a file that no world lists, and a listed level
    // that has no file.
    EXPECT_EQ(files, unique);
}

TEST(ShippedLevels, EveryLevelIsSoundAndFitsTheScreenAndTheTray) {
    const std::vector<std::string> levels = CatalogueLevels();
    // Without this an empty catalogue would pass, as the loop would check nothing.
    ASSERT_FALSE(levels.empty());
    for (const std::string& name : levels) {
        SCOPED_TRACE(name);
        const GameLevel level = ReadLevelFile(ASSETS / name);
        // Comparing with an empty list, rather than asking whether it is empty, makes a failure
        // print the problems found.
        EXPECT_EQ(CheckLevel(level), std::vector<std::string>{});
        std::vector<GridCoord> board;
        for (const PositionEntry& entry : ParsePositions(level.positions)) {
            // Columns 0..11 and rows 0..8 keep the board inside the portrait screen.
            EXPECT_TRUE(entry.coord.x >= 0 && entry.coord.x <= 11 && entry.coord.y >= 0 && entry.coord.y <= 8)
                << ConvertToString(entry.coord);
            // Stones are collected along with playable cells, so the two shape checks below judge
            // the whole outline of the board.
            board.push_back(entry.coord);
        }
        EXPECT_TRUE(IsOneGroup(board));
        EXPECT_FALSE(HasThinArm(board));
        for (const PieceEntry& piece : ParsePieces(level.pieces)) {
            // The size limits and the one-group rule hold for redundant pieces as well, since
            // nothing here filters them out.
            EXPECT_GE(piece.cells.size(), 2u) << "piece " << piece.id;
            EXPECT_LE(piece.cells.size(), 7u) << "piece " << piece.id;
            EXPECT_TRUE(IsOneGroup(piece.cells)) << "piece " << piece.id;
        }
    }
}

// What each world promises: playable cells, pieces (redundant ones included), stones and redundant
// pieces, and from the second world on exactly one solution, in which no redundant piece lies.
TEST(ShippedLevels, EachWorldKeepsItsPromiseAndTheSolverProvesEveryLevel) {
    // The ranges include both ends. The flags that speak of "some" and "all" levels are judged on
    // totals after a world's last level, the others on each level.
    struct Promise {
        int minCells, maxCells, minPieces, maxPieces;
        bool stones;     // false: none at all; true: in some levels
        bool allStones;  // in every level
        bool decoys;     // in some levels (none in the others' worlds)
        bool allDecoys;  // in every level
        bool unique;
    };
    // One row per world, in catalogue order, so a world moved in the catalogue needs its row moved
    // too. The last row, for example, asks for at least 40 playable cells, 7 to 10 pieces, and
    // stones and redundant pieces in every level.
    const Promise promises[] = {
        {5, 20, 2, 4, false, false, false, false, false},
        {1, 30, 4, 6, true, false, false, false, true},
        {1, 40, 5, 8, true, true, true, false, true},
        {40, 1000, 7, 10, true, true, true, true, true},
    };
    const nlohmann::json catalogue = ReadJson(ASSETS / "catalogue.json");
    ASSERT_EQ(catalogue["worlds"].size(), 4u);
    for (std::size_t w = 0; w < 4; ++w) {
        const Promise& p = promises[w];
        int withStones = 0;
        int withDecoys = 0;
        int levels = 0;
        for (const auto& file : catalogue["worlds"][w]["levels"]) {
            const std::string name = file.get<std::string>();
            SCOPED_TRACE(name);
            ++levels;
            const LevelLayout layout = ReadLevelLayout(ReadLevelFile(ASSETS / name));
            const auto stones = std::count_if(layout.positions.begin(), layout.positions.end(),
                                              [](const PositionEntry& e) { return e.isStone; });
            // Stones take up positions but hold no piece, so they are subtracted: 45 positions
            // with 5 stones count as 40 cells, just enough for the last world.
            const auto cells = static_cast<int>(layout.positions.size() - static_cast<std::size_t>(stones));
            const auto decoys = std::count_if(layout.pieces.begin(), layout.pieces.end(),
                                              [](const PieceEntry& e) { return e.isRedundant; });
            const auto pieces = static_cast<int>(layout.pieces.size());
            EXPECT_TRUE(cells >= p.minCells && cells <= p.maxCells) << cells << " cells";
            EXPECT_TRUE(pieces >= p.minPieces && pieces <= p.maxPieces) << pieces << " pieces";
            // The comparison adds 0 or 1, so this counts levels that have stones, not the stones
            // themselves.
            withStones += stones > 0;
            withDecoys += decoys > 0;

            SolveOptions options;
            // Two solutions already disprove uniqueness, so there is no need to look for more.
            options.limit = 2;
            const LevelSolveResult solved = SolveLevel(layout, options);
            EXPECT_GE(solved.solutions, 1u);
            // A search that ran out of nodes has not seen every choice, and its count would prove
            // nothing about uniqueness.
            EXPECT_FALSE(solved.outOfNodes);
            // The first world skips this block: its levels need a solution but may have several.
            if (p.unique) {
                EXPECT_TRUE(solved.Unique()) << solved.solutions << " solutions";
                EXPECT_FALSE(solved.decoyUsed);
            }
        }
        // The trace with the level's name ended with each pass of the loop, so failures in the
        // totals are labelled with the world's index instead.
        SCOPED_TRACE(w);
        // Works both ways: a world that promises no stones fails on a single level with one, and a
        // world that promises them fails when no level has any.
        EXPECT_EQ(withStones > 0, p.stones);
        if (p.allStones) {
            EXPECT_EQ(withStones, levels);
        }
        EXPECT_EQ(withDecoys > 0, p.decoys);
        if (p.allDecoys) {
            EXPECT_EQ(withDecoys, levels);
        } else {
            // At least one level must do without redundant pieces. Together with the check above,
            // the third world's sixty levels may have them in 1 to 59.
            EXPECT_LT(withDecoys, levels);
        }
    }
}

}  // namespace
}  // namespace hexfill
