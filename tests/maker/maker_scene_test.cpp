// The level maker as a designer uses it: its real scene, driven by taps on its cells and buttons and
// by drags on its bottom board.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "framework/common_utils.h"
#include "framework/game_state.h"
#include "maker/maker_fixture.h"
#include "maker/maker_status.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/random.h"
#include "platform/engine/widgets/number_field.h"
#include "platform/store/key_value_store.h"
#include "puzzle/tile.h"
#include "rules/layout_strings.h"
#include "rules/level_check.h"
#include "rules/level_file.h"
#include "rules/random_partition.h"
#include "scenes/maker_scene.h"
#include "scenes/scene_table.h"

namespace hexfill::testing {
namespace {

namespace fs = std::filesystem;

// Looked up on each call, because the fixture opens a new store for each test.
engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}

// A file that cannot be opened reads as an empty string, which the JSON parser then rejects with
// an exception.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using Maker = MakerFixture;

TEST_F(Maker, AFirstStartOpensWorldOneLevelOneAsANewEmptyLevel) {
    Open();
    EXPECT_EQ(Find(scenes::MAKER_LEVEL_LABEL)->GetComponent<engine::Text>()->text, "World 1 Level 1");
    EXPECT_EQ(controller().inputNumberOfPieces->text(), "2");
    EXPECT_FALSE(controller().levelFileFound());
    EXPECT_EQ(*controller().gameLevel, GameLevel{});
    EXPECT_TRUE(engine::Log::Contains("No level at MakeLevels/World_1/Level_1.json"));
    EXPECT_TRUE(CommonUtils::IsMakingLevel());
    EXPECT_EQ(board().bottomSlots().size(), 119u);
    EXPECT_NE(StatusLine().find("the board has no playable cell"), std::string::npos) << StatusLine();
    // The maker has no outside services to start, so a start logs no error at all.
    EXPECT_EQ(engine::Log::Texts(engine::LogLevel::Error), std::vector<std::string>{});
}

TEST_F(Maker, ALevelWithACellBeyondTheTopBoardShowsTheCellsItCouldDraw) {
    WriteMakerLevel(1, 1, {"0,0|0,1|40,3|2,2|", ""});
    Open();
    EXPECT_TRUE(engine::Log::Contains("lies outside the maker's top board"));
    ASSERT_TRUE(cell({0, 1}).isActive);
    EXPECT_EQ(controller().DrawnPositions(), "0,0|0,1|");
    EXPECT_EQ(StatusLine().find("the board has no playable cell"), std::string::npos) << StatusLine();
    EXPECT_NE(StatusLine().find("board not saved"), std::string::npos) << StatusLine();
}

// A size of {3, 4} means three rows and four columns: the first coordinate runs from 0 to 3 and
// the second from 0 to 2, which makes 12 slots. The second coordinate changes fastest. Saved cell
// lists follow this order, so changing it would change the written files.
TEST_F(Maker, TheTopBoardIsMadeColumnByColumnAndLeavesStonesOff) {
    WriteMakerLevel(1, 1, {"0,1|2,2|1,0,s|", ""});
    // The size is set before the scene starts, because the slots are made at the start.
    Open([this] { board().size = {3, 4}; });
    std::vector<GridCoord> order;
    for (const auto& c : board().slots()) order.push_back(c.position);
    EXPECT_EQ(
        order,
        (std::vector<GridCoord>{
            {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}}));
    EXPECT_EQ(controller().listSlots.size(), 12u);
    EXPECT_TRUE(cell({0, 1}).isActive);
    EXPECT_TRUE(cell({2, 2}).isActive);
    EXPECT_FALSE(cell({1, 0}).isActive) << "a stone's cell stays off";
    EXPECT_EQ(cell({1, 0}).image()->color.a, 0.f);
    EXPECT_EQ(cell({0, 1}).image()->color.a, 1.f);
}

// The cells are clicked as (1,0), (0,2), (0,1) but saved as 0,1|0,2|1,0, so the text depends on
// the slot order and not on the order of the clicks. The cell (5,5) is clicked twice and so leaves
// no trace.
TEST_F(Maker, SavingTheBoardWritesTheSwitchedOnCellsInSlotOrder) {
    Open();
    for (GridCoord at : {GridCoord{1, 0}, GridCoord{0, 2}, GridCoord{0, 1}}) ClickCell(at);
    ClickCell({5, 5});
    ClickCell({5, 5});  // on and off again
    EXPECT_EQ(cell({1, 0}).image()->color.a, 1.f);
    Press("Save board");
    EXPECT_EQ(controller().gameLevel->positions, "0,1|0,2|1,0|");
    EXPECT_TRUE(engine::Log::Contains("0,1|0,2|1,0|"));
}

// In the piece text the last coordinate pair is the tray place and those before it are cells. So
// 0,0-2,2 is the cell (0,0) lying at (2,2), and 4,4-5,4-3,1-r is two cells lying at (3,1), with r
// marking the piece as redundant.
TEST_F(Maker, SavingTheTrayWritesCellsTrayPlacesAndTheRedundantMark) {
    WriteMakerLevel(1, 1, {"0,0|", "0,0-2,2|4,4-5,4-3,1-r|"});
    Open();
    ASSERT_EQ(board().pieces.size(), 2u);
    EXPECT_TRUE(piece(1).isRedundant);
    Press("Save tray");
    EXPECT_EQ(controller().gameLevel->pieces, "0,0-2,2|4,4-5,4-3,1-r|") << "unmoved pieces keep their places";
    EXPECT_TRUE(engine::Log::Contains("4,4-5,4-3,1-r|"));
}

// The drops at 0.21 and 0.19 sit on either side of the snap distance, which places it between
// them. A failed drop ends as OnBottom at the last good place, while a snapped one reads OnTween
// even after its movement has ended.
TEST_F(Maker, PiecesSnapOnTheBottomBoardOnlyWithinItsSnapDistance) {
    WriteMakerLevel(1, 1, {"0,0|0,1|", "0,0-0,1-2,2|"});
    Open();
    // Taken before the first drag, as this is the place the piece must return to.
    const engine::Vec3 home = piece(0).object()->position();
    // 0.21 from the nearest bottom cell: it flies back to its place.
    DragAnchorTo(0, WorldOfBottomCell({6, 3}) + engine::Vec3(0.21f, 0, 0));
    EXPECT_EQ(piece(0).status, Piece::Status::OnBottom);
    EXPECT_NEAR(engine::Vec3::Distance(piece(0).object()->position(), home), 0, 1e-3f);
    // 0.19 from it: it snaps there and that is its new tray place.
    DragAnchorTo(0, WorldOfBottomCell({6, 3}) + engine::Vec3(0.19f, 0, 0));
    EXPECT_EQ(piece(0).status, Piece::Status::OnTween);
    EXPECT_EQ(piece(0).boardPositions, (std::vector<GridCoord>{{6, 3}, {6, 4}}));
    // A cell of the piece would leave the 17 x 7 grid: it does not snap.
    DragAnchorTo(0, WorldOfBottomCell({10, 6}));
    EXPECT_EQ(piece(0).status, Piece::Status::OnBottom);
    EXPECT_NEAR(engine::Vec3::Distance(piece(0).object()->position(), WorldOfBottomCell({6, 3})), 0, 1e-3f)
        << "back to the cell it last snapped onto";
    Press("Save tray");
    // The cells stay 0,0 and 0,1, and only the tray place changes, from 2,2 to 6,3. The rejected
    // drop at (10,6) leaves no mark.
    EXPECT_EQ(controller().gameLevel->pieces, "0,0-0,1-6,3|");
}

// Three of the twelve cells are switched on. They become one piece in slot order with the tray
// place 0,0, and the collected redundant pieces are added after it.
TEST_F(Maker, TheNewPieceControlWritesEveryFreeCellWithTheCollectedRedundantPieces) {
    Open([this] { board().size = {3, 4}; });
    for (GridCoord at : {GridCoord{2, 0}, GridCoord{1, 1}, GridCoord{1, 0}}) ClickCell(at);
    Press("Redundant piece");
    Press("Redundant piece");
    // Twelve slots less the three switched on leave nine cells. The tenth pair, 0,0, is the tray
    // place, followed by the redundant mark. Two presses collect the same piece twice, so the new
    // piece and its two spares make three in the tray.
    const std::string spare = "0,0-0,1-0,2-1,2-2,1-2,2-3,0-3,1-3,2-0,0-r|";
    EXPECT_TRUE(engine::Log::Contains(spare + spare));
    Press("New piece");
    EXPECT_EQ(controller().gameLevel->pieces, "1,0-1,1-2,0-0,0|" + spare + spare);
    ASSERT_EQ(board().pieces.size(), 3u) << "the tray shows them at once";
    // This is the tray place, not the board cell: the piece covers (1,0) on the top board but lies
    // at (0,0) below.
    EXPECT_EQ(piece(0).boardPositions.front(), (GridCoord{0, 0}));
    EXPECT_TRUE(piece(2).isRedundant);
    // Every switched-on cell is held now: another request does nothing.
    Press("New piece");
    EXPECT_EQ(controller().gameLevel->pieces, "1,0-1,1-2,0-0,0|" + spare + spare);
}

TEST_F(Maker, TheNewPieceControlHoldsNoCellOfARedundantPieceAndWritesOnlyAnExactCount) {
    struct Case {
        const char* what;
        GameLevel level;
        std::string written;  // what the request appends; empty when it writes nothing
    };
    const Case cases[] = {
        // A redundant piece over switched-on cells holds none of them: the new piece takes them all.
        {"redundant piece", {"0,0|0,1|1,0|", "0,0-0,1-1,2-r|"}, "0,0-0,1-1,0-0,0|"},
        // A piece on a switched-off cell counts towards the total, which then overshoots the board.
        {"count overshoots", {"0,0|0,1|", "2,0-5,2|"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMakerLevel(1, 1, c.level);
        Open();
        Press("New piece");
        EXPECT_EQ(controller().gameLevel->pieces, c.level.pieces + c.written);
    }
}

// Counts from the stored 1 down to 0 with the button and to -1 with the key, then up to 0 again.
// The store follows each change, and neither zero nor a negative number stops it.
TEST_F(Maker, TheNumberFieldCountsWithoutBoundsAndIsKept) {
    Store().SetInt(MakeLevelController::NUMBER_OF_PIECE_KEY, 1);
    Open();
    Press("Pieces -");
    runner.KeyPress(engine::KEY_DOWN);
    EXPECT_EQ(controller().inputNumberOfPieces->text(), "-1");
    EXPECT_EQ(Store().GetInt(MakeLevelController::NUMBER_OF_PIECE_KEY), -1);
    Press("Pieces +");
    EXPECT_EQ(Store().GetInt(MakeLevelController::NUMBER_OF_PIECE_KEY), 0);
}

TEST_F(Maker, ARandomLevelDividesTheWholeBoardAndPassesTheCheck) {
    Open();
    for (int c = 2; c < 6; ++c)
        for (int r = 3; r < 6; ++r) ClickCell({float(c), float(r)});
    Press("Save board");
    engine::Random::Seed(7);
    controller().inputNumberOfPieces->SetText("4");
    Press("Random level");
    ASSERT_EQ(board().pieces.size(), 4u);
    // The seed is named, and it is the whole of the draw: the level tool's division of the same
    // cells from it is the same text.
    std::uint64_t seed = 0;
    for (const engine::LogLine& line : engine::Log::Lines())
        if (const size_t at = line.text.find(" --seed "); at != std::string::npos)
            seed = std::stoull(line.text.substr(at + 8));
    ASSERT_TRUE(engine::Log::Contains("4 pieces from seed " + std::to_string(seed)));
    std::vector<GridCoord> drawn;
    for (int c = 2; c < 6; ++c)
        for (int r = 3; r < 6; ++r) drawn.push_back({float(c), float(r)});
    hexfill::SeededDraw draw(seed);
    EXPECT_EQ(controller().gameLevel->pieces, hexfill::WriteGeneratedPieces(*hexfill::RandomPartition(
                                                  drawn, 4, [&](int n) { return draw(n); })));
    size_t cells = 0;
    for (const auto& p : board().pieces) cells += p->defaultPositions.size();
    EXPECT_EQ(cells, 12u);
    Press("Save tray");
    // Every cell in exactly one piece; the first tray places may still overlap, which the line names.
    const std::vector<std::string> problems = CheckLevel(*controller().gameLevel);
    for (const std::string& p : problems) EXPECT_EQ(p.find("cover"), std::string::npos) << p;
    EXPECT_EQ(
        StatusLine().rfind(problems.empty() ? "Level check: passes" : "Level check: " + problems.front(), 0),
        0u)
        << StatusLine();

    // Too many pieces: nothing changes.
    const std::string before = controller().gameLevel->pieces;
    controller().inputNumberOfPieces->SetText("13");
    Press("Random level");
    EXPECT_EQ(controller().gameLevel->pieces, before);
}

// The line judges the board as it stands on screen and not as last saved. Switching off (5,5)
// makes the check pass at once, while the saved positions still hold that cell, so the line also
// says the board is not saved.
TEST_F(Maker, TheStatusLineMarksBoardCellsInNoPiece) {
    // Two groups of cells, and pieces that cover only the first.
    WriteMakerLevel(1, 1, {"0,0|0,1|5,5|", "0,0-0,1-1,2|"});
    Open();
    EXPECT_EQ(cell({5, 5}).image()->color.r, engine::Color::Rgb(0xff8c42).r);
    EXPECT_NE(StatusLine().find("no piece covers the cells (5,5)"), std::string::npos) << StatusLine();
    EXPECT_NE(StatusLine().find("1 marked cells are in no piece"), std::string::npos) << StatusLine();
    ClickCell({5, 5});  // switched off: the level is whole again, the board is not saved
    // ClickCell adds no step after its tap, so one is needed here before the status line is read.
    runner.Step();
    EXPECT_NE(StatusLine().find("Level check: passes"), std::string::npos) << StatusLine();
    EXPECT_NE(StatusLine().find("board not saved"), std::string::npos) << StatusLine();
}

// The whole top board, 150 cells, cut into pieces whose designed solution leaves a cell out, so that
// the check searches every choice of the pieces. The frame that sees the change does not wait for
// that search: it says that the check is still running, and the answer comes on a later frame.
TEST_F(Maker, ALargeBoardsCheckRunsBesideTheFramesAndItsAnswerArrives) {
    std::vector<GridCoord> cells;
    for (int c = 0; c < 15; ++c)
        for (int r = 0; r < 10; ++r) cells.push_back({float(c), float(r)});
    std::string pieces;
    // Columns of five cells, two to a column, the last one short of its top cell.
    for (int c = 0; c < 15; ++c)
        for (int half = 0; half < 2; ++half) {
            std::vector<GridCoord> piece;
            for (int r = 5 * half; r < 5 * half + 5 && !(c == 14 && r == 9); ++r)
                piece.push_back({float(c), float(r)});
            pieces += WritePieceEntry(piece, {float(c % 9), float(2 * half)}, false);
        }
    WriteMakerLevel(1, 1, {WritePositions(cells), pieces});
    // The frame that asks goes on at once and says so: the answer is never taken on that frame.
    runner.LoadScene(scenes::MAKER_SCENE);
    const auto status = [] {
        const MakeLevelController* c = MakeLevelController::Live();
        return c ? c->object()->GetComponent<MakerStatus>() : nullptr;
    };
    ASSERT_TRUE(runner.StepUntil(
        [&] {
            const MakerStatus* s = status();
            return s && s->checking();
        },
        10));
    const std::string waiting = ShownStatusLine();
    EXPECT_EQ(waiting.rfind("Level check: still checking", 0), 0u) << waiting;
    EXPECT_NE(waiting.find("1 marked cells are in no piece"), std::string::npos) << waiting;
    // The answer is the whole check's: its first line (the many pieces) and the count of the rest.
    const std::string answered = StatusLine();
    const std::vector<std::string> problems = CheckLevel({WritePositions(cells), pieces});
    ASSERT_GT(problems.size(), 1u);
    EXPECT_EQ(
        answered.rfind("Level check: " + problems.front() + " (+" + std::to_string(problems.size() - 1), 0),
        0u)
        << answered;
    EXPECT_NE(answered.find("1 marked cells are in no piece"), std::string::npos) << answered;

    // A change while nothing is pending asks again, and its own answer comes: the cell switched off
    // is no longer marked.
    ClickCell({14, 9});
    const std::string again = StatusLine();
    EXPECT_EQ(again.rfind("Level check: ", 0), 0u) << again;
    EXPECT_EQ(again.find("still checking"), std::string::npos) << again;
    EXPECT_EQ(again.find("marked cells are in no piece"), std::string::npos) << again;
}

// The button and the h key each add the hint for the next tray piece. With two pieces in the tray,
// the third request adds nothing.
TEST_F(Maker, HintsShowTheTrayPiecesOneAfterAnother) {
    WriteMakerLevel(1, 1, {"0,0|0,1|2,0|", "0,0-0,1-1,2|2,0-5,2|"});
    Open();
    Press("Hint");
    ASSERT_EQ(board().hintPieces.size(), 1u);
    Piece2* first = board().hintPieces[0].get();
    EXPECT_EQ(first->id, 0);
    // The hint has already begun to shrink during the steps taken by Press, so the check allows
    // for less than seven.
    EXPECT_GT(first->object()->localScale().x, 5.f) << "made seven times its size";
    runner.StepSeconds(0.4f);
    EXPECT_NEAR(first->object()->localScale().x, 1, 1e-4f);
    EXPECT_EQ(first->defaultPositions, piece(0).defaultPositions);
    runner.KeyPress('h');
    ASSERT_EQ(board().hintPieces.size(), 2u);
    EXPECT_EQ(board().hintPieces[1]->id, 1);
    Press("Hint");
    EXPECT_EQ(board().hintPieces.size(), 2u) << "every tray piece has its hint";
}

TEST_F(Maker, HintsAdviseARedundantPieceLikeAnyOther) {
    // The play board never hints a redundant piece; the maker shows where every piece's cells lie.
    WriteMakerLevel(1, 1, {"0,0|0,1|", "4,4-5,4-3,1-r|0,0-0,1-1,2|"});
    Open();
    Press("Hint");
    ASSERT_EQ(board().hintPieces.size(), 1u);
    EXPECT_EQ(board().hintPieces[0]->id, 0);
    EXPECT_EQ(board().hintPieces[0]->defaultPositions, piece(0).defaultPositions);
    Press("Hint");
    ASSERT_EQ(board().hintPieces.size(), 2u);
    EXPECT_EQ(board().hintPieces[1]->id, 1);
}

// Moves from 7 to 8 by key and back by button, reloading the scene each time. The controller is
// asked for again after each reload, so a reference taken before one should not be kept.
TEST_F(Maker, LevelsWithoutAFileOpenEmptyAndTheLevelIsKept) {
    WriteMakerLevel(1, 7, {"0,0|", "0,0-1,2|"});
    Store().SetInt(MakeLevelController::LEVEL_KEY, 7);
    Open();
    EXPECT_TRUE(controller().levelFileFound());
    runner.KeyPress(engine::KEY_RIGHT);
    AwaitReload(8);
    EXPECT_EQ(Store().GetInt(MakeLevelController::LEVEL_KEY), 8);
    EXPECT_EQ(controller().level, 8);
    EXPECT_FALSE(controller().levelFileFound()) << "beyond the last level: a new, empty level";
    EXPECT_TRUE(board().pieces.empty());

    Press("Previous level");  // from 8
    AwaitReload(7);
    EXPECT_EQ(controller().level, 7);
    EXPECT_EQ(board().pieces.size(), 1u);
    // Sets the level directly to get to the lower end without six more reloads. From 1 the button
    // goes on to 0, so 1 is not a lower limit.
    controller().level = 1;
    Press("Previous level");
    AwaitReload(0);
    EXPECT_EQ(Store().GetInt(MakeLevelController::LEVEL_KEY), 0);
    EXPECT_EQ(Find(scenes::MAKER_LEVEL_LABEL)->GetComponent<engine::Text>()->text, "World 1 Level 0");
}

// Nothing has been placed in this run, so the record has an empty list. The text is compared as a
// whole, which fixes its exact form and not just its content.
TEST_F(Maker, CompleteWritesTheSavedPlacementRecordBack) {
    Open();
    Press("Complete");
    EXPECT_EQ(CommonUtils::GetLevelData(GameState::chosenWorld, GameState::chosenLevel),
              R"({"piecesPrefs":[]})")
        << "under the chosen world and level of the run";
    EXPECT_TRUE(engine::Log::Contains("On Complete"));
}

TEST_F(Maker, WriteFileMakesAPlayableLevelFileAndListsItInItsOwnCatalogue) {
    const std::string shippedCatalogue = ReadAll(assetsDir / "catalogue.json");
    Store().SetInt(MakeLevelController::WORLD_KEY, 2);
    Store().SetInt(MakeLevelController::LEVEL_KEY, 3);
    Open();
    for (GridCoord at : {GridCoord{0, 0}, GridCoord{0, 1}, GridCoord{1, 0}}) ClickCell(at);
    Press("Save board");
    Press("New piece");
    Press("Save tray");
    Press("Write file");
    const fs::path file = levelsDir / "MakeLevels/World_2/Level_3.json";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(ReadLevelFile(file), (GameLevel{"0,0|0,1|1,0|", "0,0-0,1-1,0-0,0|"}));
    // The shipped game is left as it was: no file under assets/, its catalogue untouched.
    EXPECT_FALSE(fs::exists(assetsDir / "MakeLevels"));
    EXPECT_EQ(ReadAll(assetsDir / "catalogue.json"), shippedCatalogue);
    const auto catalogue = nlohmann::json::parse(ReadAll(levelsDir / "catalogue.json"));
    nlohmann::json listed;
    for (const auto& w : catalogue["worlds"])
        if (w["worldId"] == 2) listed = w["levels"];
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back(), "MakeLevels/World_2/Level_3.json");
    // Written again: the catalogue keeps one entry.
    Press("Write file");
    const auto again = nlohmann::json::parse(ReadAll(levelsDir / "catalogue.json"));
    EXPECT_EQ(again, catalogue);
    EXPECT_TRUE(controller().levelFileFound());
}

}  // namespace
}  // namespace hexfill::testing
