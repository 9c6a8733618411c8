// The level pack generator on small packs (three levels a world, on the full ramps): the same seed
// writes the same bytes, each world is written in grade order, and the parts it is built from (board
// outlines, the tray layout) keep their promises.
#include "levelgen/pack_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "levelgen/board_bitmap.h"
#include "levelgen/board_shapes.h"
#include "rules/hex_grid.h"
#include "rules/level_check.h"
#include "rules/level_file.h"
#include "rules/level_solver.h"
#include "rules/tray_layout.h"

namespace hexfill {
namespace {

// Packs are generated in memory and checked as the texts to be written, either by comparing them
// byte for byte or by parsing a text back, then grading and solving it anew. The file list runs
// world by world and level by level with the catalogue last, and tests index into it by that rule.
// The later tests take the board outlines, the flat board map and the tray layout on their own,
// and hold them against simpler answers or known cases.
std::vector<PackFile> SmallPack(std::uint64_t seed) {
    PackOptions options;
    options.seed = seed;
    options.levelsPerWorld = 3;
    return PackFiles(GeneratePack(options));
}

TEST(PackGenerator, TheSameSeedWritesTheSameFilesAndAnotherSeedOthers) {
    const std::vector<PackFile> first = SmallPack(11);
    // Four worlds of three levels and the catalogue make 13 files. Index 11 is world 3's third
    // level, 3 * 3 + 2. This asserts because the lines below index into the list.
    ASSERT_EQ(first.size(), 4u * 3u + 1u);
    EXPECT_EQ(first.front().path, "levels/world_0/level_01.json");
    EXPECT_EQ(first[11].path, "levels/world_3/level_03.json");
    EXPECT_EQ(first.back().path, "catalogue.json");

    const std::vector<PackFile> again = SmallPack(11);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].path, first[i].path);
        EXPECT_EQ(again[i].text, first[i].text) << first[i].path;
    }
    const std::vector<PackFile> other = SmallPack(12);
    int differing = 0;
    // The bound i + 1 leaves out the catalogue at the end, so 12 level files are compared. At
    // least 7 must differ, which tolerates a few equal ones.
    for (std::size_t i = 0; i + 1 < first.size(); ++i) differing += other[i].text != first[i].text;
    EXPECT_GT(differing, 6) << "another seed makes another pack";

    // The catalogue lists the written files in order, under the world name terms.
    const auto catalogue = nlohmann::json::parse(first.back().text);
    ASSERT_EQ(catalogue["worlds"].size(), 4u);
    EXPECT_EQ(catalogue["worlds"][2]["worldNameTerm"], "World/Master");
    EXPECT_EQ(catalogue["worlds"][1]["levels"][2], "levels/world_1/level_03.json");
}

// Read back from the written text, every world's levels are sound, proven, and never fall in grade.
TEST(PackGenerator, EachWorldIsWrittenInGradeOrderOfSoundProvenLevels) {
    const std::vector<PackFile> files = SmallPack(3);
    for (int world = 0; world < 4; ++world) {
        SCOPED_TRACE(world);
        // Starts afresh for each world, since grades are compared only within a world. At -1 it
        // lets a first level of grade 0 pass.
        int previous = -1;
        for (int level = 0; level < 3; ++level) {
            const PackFile& file =
                files[static_cast<std::size_t>(world) * 3 + static_cast<std::size_t>(level)];
            const GameLevel read = ParseLevelJson(file.text, file.path);
            EXPECT_EQ(CheckLevel(read), std::vector<std::string>{}) << file.path;
            const LevelLayout layout = ReadLevelLayout(read);
            // The grade is worked out from the text just read back, not taken from the generator,
            // so the order is proven for what a reader of the file gets.
            const LevelGrade grade = GradeLevel(layout);
            EXPECT_GE(grade.value, previous) << file.path;
            previous = grade.value;
            const LevelSolveResult solved = SolveLevel(layout);
            EXPECT_GE(solved.solutions, 1u) << file.path;
            // World 0 needs only some solution. Worlds 1 to 3 must have a unique one, and it must
            // not use a decoy.
            if (world > 0) {
                EXPECT_TRUE(solved.Unique()) << file.path;
                EXPECT_FALSE(solved.decoyUsed) << file.path;
            }
        }
    }
}

// The pack that ships is what seed 1 writes, file for file. Within a world no board outline comes
// twice while outlines of its size are still fresh: the first repeat of a size comes only once all of
// them are used, so for each size the world shows as many outlines as it can.
TEST(PackGenerator, SeedOneWritesTheShippedPackAndNoWorldRepeatsAnOutlineWhileFreshOnesRemain) {
    // Empty braces take the default options, so this also ties the defaults of PackOptions to the
    // shipped files.
    const std::vector<GeneratedWorld> worlds = GeneratePack({});
    int differing = 0;
    for (const PackFile& file : PackFiles(worlds)) {
        // Binary mode keeps line ends as they are, so the comparison is byte for byte. A file that
        // cannot be opened reads as an empty text and counts as different from any text that is
        // not empty.
        std::ifstream in(std::filesystem::path(HEXFILL_TEST_ASSETS_DIR) / file.path, std::ios::binary);
        const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The count goes up only for a differing file, since the second operand runs only then.
        // Three files at most are named, while the counting goes on for the total below.
        if (shipped != file.text && ++differing <= 3)
            ADD_FAILURE() << file.path << " differs from the shipped file";
    }
    EXPECT_EQ(differing, 0);

    std::map<std::size_t, std::size_t> outlinesOfSize;
    // The number of outlines the library has for each cell count is the ceiling for how many
    // different ones a world can show.
    for (const BoardShape& shape : BoardShapeLibrary(5, 58)) ++outlinesOfSize[shape.cells.size()];
    for (const GeneratedWorld& world : worlds) {
        std::map<std::size_t, std::size_t> uses;
        std::map<std::size_t, std::set<std::vector<std::pair<float, float>>>> distinct;
        for (const GeneratedLevel& level : world.levels) {
            std::vector<std::pair<float, float>> outline;
            for (const PositionEntry& entry : ReadLevelLayout(level.level).positions)
                outline.push_back({entry.coord.x, entry.coord.y});
            // Sorted so that two levels with the same cells listed in another order count as one
            // outline in the set.
            std::sort(outline.begin(), outline.end());
            ++uses[outline.size()];
            distinct[outline.size()].insert(outline);
        }
        for (const auto& [size, used] : uses) {
            // If the library had 3 outlines of a size, a world using that size 5 times would have
            // to show all 3, and one using it twice would have to show 2. A size the library lacks
            // reads as 0 here and fails.
            EXPECT_EQ(distinct[size].size(), std::min(used, outlinesOfSize[size]))
                << "world " << world.plan.worldId << ", outlines of " << size << " cells";
        }
    }
}

TEST(PackGenerator, TheGradeRisesWithTheChoiceALevelLeaves) {
    // The same three-cell strip of the board, once as one piece that fits in one place only, once as
    // three single cells that fit anywhere.
    LevelLayout one;
    LevelLayout three;
    for (float c : {0.f, 1.f, 2.f}) {
        one.positions.push_back({{c, 0}, false});
        three.positions.push_back({{c, 0}, false});
    }
    one.pieces = {{0, {{0, 0}, {1, 0}, {2, 0}}, {1, 2}, false}};
    three.pieces = {{0, {{0, 0}}, {1, 2}, false}, {1, {{1, 0}}, {3, 2}, false}, {2, {{2, 0}}, {5, 2}, false}};
    const LevelGrade a = GradeLevel(one);
    const LevelGrade b = GradeLevel(three);
    // Both boards have three cells, so board size cannot explain the difference in grade. What
    // differs is the number of pieces, one against three, and the places each can take, also one
    // against three.
    EXPECT_EQ(a.cells, 3);
    EXPECT_EQ(b.pieces, 3);
    EXPECT_LT(a.choice, b.choice);
    EXPECT_LT(a.value, b.value);
}

TEST(BoardShapes, EveryBoardIsOneGroupWithoutArmsInsideTheBoxAndEverySizeThePackNeedsIsThere) {
    const std::vector<BoardShape> library = BoardShapeLibrary(5, 60);
    std::set<std::size_t> sizes;
    std::set<std::string> families;
    for (const BoardShape& board : library) {
        SCOPED_TRACE(board.family);
        sizes.insert(board.cells.size());
        families.insert(board.family);
        EXPECT_TRUE(IsOneGroup(board.cells));
        EXPECT_FALSE(HasThinArm(board.cells));
        std::vector<GridCoord> sorted = board.cells;
        SortSlotOrder(sorted);
        EXPECT_EQ(sorted, board.cells) << "in slot order";
        float minCol = 99, minRow = 99, maxCol = 0, maxRow = 0;
        for (GridCoord c : board.cells) {
            minCol = std::min(minCol, c.x);
            minRow = std::min(minRow, c.y);
            maxCol = std::max(maxCol, c.x);
            maxRow = std::max(maxRow, c.y);
        }
        // The smallest column and row must be exactly 0, so each outline is pushed into the corner
        // of the box. The upper bounds are strict because columns and rows count from 0.
        EXPECT_EQ(minCol, 0);
        EXPECT_EQ(minRow, 0);
        EXPECT_LT(maxCol, BOARD_BOX_COLUMNS);
        EXPECT_LT(maxRow, BOARD_BOX_ROWS);
        // Boards without an axis are skipped. For the others it is enough that each cell's image
        // is on the board: mirroring never sends two cells to one place, so the images then cover
        // the whole board.
        if (board.mirrorAxis2) {
            const std::set<std::pair<float, float>> cells = [&] {
                std::set<std::pair<float, float>> s;
                for (GridCoord c : board.cells) s.insert({c.x, c.y});
                return s;
            }();
            for (GridCoord c : board.cells) {
                const GridCoord m = MirrorCell(c, *board.mirrorAxis2);
                EXPECT_TRUE(cells.contains({m.x, m.y})) << "the mirror image of " << ConvertToString(c);
            }
        }
    }
    for (std::size_t n = 5; n <= 60; ++n) EXPECT_TRUE(sizes.contains(n)) << n << " cells";
    for (const char* family : {"heart", "ring", "star", "letter T", "disc"})
        EXPECT_TRUE(families.contains(family));
}

// The generator's flat map of a board answers as the general tests do, on every library board with
// cells taken out here and there (as stones are), splitting some and thinning others.
TEST(BoardBitmap, AnswersAsTheGeneralTestsOnLibraryBoardsWithCellsTakenOut) {
    // These count the boards that came out split or thinned. Both must end above 0, or the
    // comparison could pass without having met such a board.
    int split = 0;
    int thin = 0;
    for (const BoardShape& shape : BoardShapeLibrary(5, 58)) {
        ASSERT_TRUE(BoardBitmap::Fits(shape.cells)) << shape.family;
        for (std::size_t step : {3u, 5u, 7u}) {
            BoardBitmap bits(shape.cells);
            std::vector<GridCoord> left;
            for (std::size_t i = 0; i < shape.cells.size(); ++i) {
                // Step 3 takes out cells 1, 4, 7 and so on, step 7 cells 1, 8, 15. Even a board of
                // five cells loses at least one, so each round tests a changed board.
                if (i % step == 1) {
                    bits.Remove(shape.cells[i]);
                } else {
                    left.push_back(shape.cells[i]);
                }
            }
            ASSERT_EQ(bits.IsOneGroup(), IsOneGroup(left)) << shape.family << " " << step;
            ASSERT_EQ(bits.HasThinArm(), HasThinArm(left)) << shape.family << " " << step;
            // Asks about the removed cells too: Contains must deny them, and HeldAround must still
            // count the neighbours that are left around them. Neighbours outside the outline count
            // as not held.
            for (GridCoord c : shape.cells) {
                ASSERT_EQ(bits.Contains(c), std::find(left.begin(), left.end(), c) != left.end());
                const auto around = GetNeighbours(c);
                ASSERT_EQ(bits.HeldAround(c), std::count_if(around.begin(), around.end(),
                                                            [&](GridCoord n) {
                                                                return std::find(left.begin(), left.end(),
                                                                                 n) != left.end();
                                                            }))
                    << shape.family << " " << ConvertToString(c);
            }
            split += !IsOneGroup(left);
            thin += HasThinArm(left);
        }
    }
    EXPECT_GT(split, 0);
    EXPECT_GT(thin, 0);
    // Fits must refuse a column below 0 and the row just past the last one, since rows run from 0
    // to BOARD_BOX_ROWS - 1.
    EXPECT_FALSE(BoardBitmap::Fits(std::vector<GridCoord>{{-1, 0}}));
    EXPECT_FALSE(BoardBitmap::Fits(std::vector<GridCoord>{{0, static_cast<float>(BOARD_BOX_ROWS)}}));
    // A board with no cells counts as no group, not as one.
    EXPECT_FALSE(BoardBitmap(std::vector<GridCoord>{}).IsOneGroup());
}

TEST(BoardShapes, ThinArmsAndGroups) {
    using Cells = std::vector<GridCoord>;
    // The two expected answers are independent: the straight line is one group with a thin arm,
    // while the two separate triangles have no thin arm and yet are not one group.
    struct Case {
        const char* name;
        Cells cells;
        bool thinArm;
        bool oneGroup;
    };
    // Keep the order, because the mirror checks below take entries 0 and 2 by index. In the flower
    // the middle cell is (0, 1) and the other six are its neighbours, so a cell in an even column
    // touches its own row and the row below it in number in the columns beside it.
    const Case cases[] = {
        {"a triangle of three touching cells", {{0, 0}, {0, 1}, {1, 0}}, false, true},
        {"a straight line", {{0, 0}, {0, 1}, {0, 2}}, true, true},
        {"a flower of seven", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {-1, 0}, {-1, 1}}, false, true},
        {"a flower with a stalk",
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {-1, 0}, {-1, 1}, {0, -1}, {0, -2}},
         true,
         true},
        {"two apart", {{0, 0}, {0, 1}, {1, 0}, {4, 0}, {4, 1}, {5, 0}}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasThinArm(c.cells), c.thinArm) << c.name;
        EXPECT_EQ(IsOneGroup(c.cells), c.oneGroup) << c.name;
    }
    // The flower maps onto itself when columns -1 and 1 change places, which gives axis 0. The
    // triangle has two cells in column 0 and one in column 1, so no swap of left and right fits,
    // and its symmetry from top to bottom does not count.
    EXPECT_EQ(FindMirrorAxis(cases[2].cells), std::optional<int>(0));
    EXPECT_EQ(FindMirrorAxis(cases[0].cells), std::nullopt);
}

// Outlines inside the tray grid and on no common cell; with `gap`, not touching either.
void ExpectSoundTray(const std::vector<std::vector<GridCoord>>& pieces, const TrayLayout& tray) {
    // places[i] belongs to pieces[i], and the loop below indexes both, so a differing count must
    // end the check here.
    ASSERT_EQ(tray.places.size(), pieces.size());
    std::unordered_set<GridCoord, GridCoordHash> taken;
    std::vector<std::vector<GridCoord>> outlines;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        outlines.push_back(MoveShape(pieces[i], tray.places[i]));
        for (GridCoord c : outlines.back()) {
            EXPECT_TRUE(c.x >= 0 && c.x < TRAY_COLUMNS && c.y >= 0 && c.y < TRAY_ROWS) << ConvertToString(c);
            EXPECT_TRUE(taken.insert(c).second) << "two outlines on " << ConvertToString(c);
        }
    }
    bool touching = false;
    for (std::size_t i = 0; i < outlines.size(); ++i)
        for (std::size_t j = i + 1; j < outlines.size(); ++j)
            for (GridCoord a : outlines[i])
                for (GridCoord b : outlines[j]) touching = touching || AreNeighbours(a, b);
    // Checks the flag both ways: true needs at least one pair of neighbouring cells from two
    // different pieces, false needs none. Cells of the same piece are not compared, since j starts
    // after i.
    EXPECT_EQ(touching, tray.touching);
}

TEST(TrayLayout, PiecesFitTheTrayApartWhileThereIsRoomAndNotAtAllBeyondIt) {
    using Piece = std::vector<GridCoord>;
    const Piece pair = {{0, 0}, {0, 1}};
    const Piece bar = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const Piece blob = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    const Piece flower = {{0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};

    const auto two = LayOutTray({pair, blob});
    ASSERT_TRUE(two);
    ExpectSoundTray({pair, blob}, *two);
    EXPECT_FALSE(two->touching);
    EXPECT_LT(two->places[0].x, two->places[1].x) << "in reading order";

    // These ten pieces have 53 cells together. Whether they touch is left open here, and
    // ExpectSoundTray only checks that the layout reports it truthfully.
    const std::vector<Piece> ten = {blob, flower, bar, blob, pair, flower, bar, blob, flower, bar};
    const auto crowded = LayOutTray(ten);
    ASSERT_TRUE(crowded);
    ExpectSoundTray(ten, *crowded);

    // When the pieces cannot fit, no layout comes back at all, rather than one that leaves some
    // out. The empty list below must still give a layout, so callers can tell it from a failure.
    EXPECT_FALSE(LayOutTray(std::vector<Piece>(20, flower))) << "140 cells in a tray of 126";
    EXPECT_TRUE(LayOutTray({})) << "no pieces, nothing to lay out";
}

}  // namespace
}  // namespace hexfill
