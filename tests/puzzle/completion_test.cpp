/*
 * Fills boards by dropping pieces and checks what follows the last landing: the call to the owner,
 * the recorded placement, the fade of the tiles, the removal of hints and the clicks. The earlier
 * pieces go down with DropOn, which waits for their flights. Where the start of the fade matters,
 * LandAndFade drops the last piece, because it watches the tiles from the release on. Completion
 * leaves GameState::canPlay off, so a test that plays on has to turn it on again.
 */
#include <gtest/gtest.h>

#include <map>

#include "board_fixture.h"
#include "framework/game_state.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/time.h"
#include "puzzle/board_assets.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"

namespace hexfill::testing {
namespace {

using Status = Piece::Status;

class Completion : public BoardFixture {
  protected:
    // Records, for every piece tile, the game time at which its fade began.
    // Drops the last piece on its home and records the fade from the landing on.
    std::map<const Tile*, float> LandAndFade(int id, int frames = 200) {
        // DropOn would not do here: it steps until the piece has landed and two frames more, and a
        // fade starting in those frames would get too late a time.
        Press(id);
        MoveAnchorTo(WorldOfCell(piece(id).center));
        Release();
        return RunFade(frames);
    }
    std::map<const Tile*, float> RunFade(int frames = 120) {
        std::map<const Tile*, float> started;
        for (int i = 0; i < frames; ++i) {
            runner.Step();
            // The time is taken at the first frame that shows a tile below full alpha, and the
            // count check keeps later frames from overwriting it.
            for (const Tile* t : board().GetTileOnBoard())
                if (!started.count(t) && t->image()->color.a < 1) started[t] = engine::Time::time();
        }
        return started;
    }
};

TEST_F(Completion, FadesInDiagonalOrderAndRecordsThePlacement) {
    // Collected in piece order (0,0), (2,1), (1,1), (3,0): sums 0, 3, 2, 3.
    Open("0,0|2,1|1,1|3,0|", "0,0-0,0|2,1-2,0|1,1-4,0|3,0-6,0|");
    for (int id : {0, 1, 2}) DropOn(id, piece(id).center);
    EXPECT_EQ(owner->completions, 0);
    const auto started = LandAndFade(3);
    ASSERT_EQ(owner->completions, 1);
    EXPECT_EQ(owner->lastNumTile, 4);
    EXPECT_EQ(WriteLevelPrefs(*owner->prefs),
              R"({"piecesPrefs":[{"id":0,"boardPosition":"0,0"},{"id":1,"boardPosition":"2,1"},)"
              R"({"id":2,"boardPosition":"1,1"},{"id":3,"boardPosition":"3,0"}]})");
    auto at = [&](GridCoord c) {
        for (const auto& [t, time] : started)
            if (t->boardPosition == c) return time;
        return -1.f;
    };
    // The largest column plus row fades first: the two tiles with sum 3, then (1,1) with 2, then
    // (0,0) with 0.
    EXPECT_LT(at({2, 1}), at({3, 0})) << "equal sums keep their collected order";
    EXPECT_LT(at({3, 0}), at({1, 1}));
    EXPECT_LT(at({1, 1}), at({0, 0}));
    for (const Tile* t : board().GetTileOnBoard()) EXPECT_FLOAT_EQ(t->image()->color.a, 0.f);
    EXPECT_FALSE(GameState::canPlay);
}

TEST_F(Completion, TheLastOfTwentyTilesStartsFadingAboutHalfASecondAfterTheFirst) {
    std::string positions, pieces;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r) {
            positions += std::to_string(c) + "," + std::to_string(r) + "|";
            // Ids run down the rows of a column first, so the last piece, 19, belongs to cell
            // (4,3). Board columns 0 to 4 get tray columns 0, 3, 6, 9 and 12, which keeps the
            // pieces apart for the presses.
            pieces += std::to_string(c) + "," + std::to_string(r) + "-" + std::to_string(c * 3 % 17) + "," +
                      std::to_string(r) + "|";
        }
    Open(positions, pieces);
    for (int id = 0; id < 19; ++id) DropOn(id, piece(id).center);
    const auto started = LandAndFade(19, 300);
    ASSERT_EQ(owner->lastNumTile, 20);
    ASSERT_EQ(started.size(), 20u);
    float first = 1e9f, last = -1e9f;
    for (const auto& [t, time] : started) {
        first = std::min(first, time);
        last = std::max(last, time);
    }
    // 19 waits of 0.03 s; each wait ends on the first frame at or after it.
    EXPECT_GE(last - first, 0.57f - 1e-4f);
    EXPECT_LE(last - first, 0.57f + 19 * runner.fixedStep() + 1e-4f);
}

TEST_F(Completion, ARedundantPieceThatFitsCompletesTheBoardAndTrayPiecesAreNotRecorded) {
    // The solution needs pieces 0 and 1; redundant piece 2 covers (1,0) instead of piece 1.
    Open("0,0|1,0|", "0,0-0,0|1,0-2,0|1,0-4,0-r|");
    DropOn(0, {0, 0});
    DropOn(2, {1, 0});
    ASSERT_EQ(owner->completions, 1);
    // Only the tiles on the board count: with piece 1 still in the tray the number is 2, not 3.
    EXPECT_EQ(owner->lastNumTile, 2);
    EXPECT_EQ(WriteLevelPrefs(*owner->prefs),
              R"({"piecesPrefs":[{"id":0,"boardPosition":"0,0"},{"id":2,"boardPosition":"1,0"}]})");
}

TEST_F(Completion, HintPiecesDisappearAndReplayRestoresTheFadedTiles) {
    Open("0,0|1,0|", "0,0-0,0|1,0-2,0|");
    ASSERT_TRUE(board().ShowHint());
    ASSERT_EQ(board().hintPieces.size(), 1u);
    DropOn(0, {0, 0});
    DropOn(1, {1, 0});
    runner.Step();
    EXPECT_TRUE(board().hintPieces.empty());
    EXPECT_EQ(BoardAssets::Live()->hintPiecesTransform->childCount(), 0u);
    // The tiles have to fade first, or the check for full alpha at the end would hold without
    // anything being restored.
    RunFade(60);
    // The owner turned this off when the board was completed, and the replay starts with play
    // allowed again.
    GameState::canPlay = true;
    for (auto& h : board().pieces) h->MoveToBottom();
    SettleFlights();
    for (auto& h : board().pieces) {
        EXPECT_EQ(h->status, Status::OnBottom);
        for (auto& t : h->tiles) EXPECT_FLOAT_EQ(t->image()->color.a, 1.f);
    }
}

TEST_F(Completion, TheFadeClicksWhileItRuns) {
    Open("0,0|1,0|", "0,0-0,0|1,0-2,0|");
    DropOn(0, {0, 0});
    // Forgets the first piece's landing, so that the count below covers only the last landing and
    // the fade.
    runner.audio().ClearPlays();
    DropOn(1, {1, 0});
    RunFade(60);
    int clicks = 0;
    for (const auto& p : runner.audio().plays())
        clicks += p.path.find("on_board") != std::string::npos ? 1 : 0;
    // The landing itself, then one click every 0.1 s while the two tiles start fading (0.06 s).
    EXPECT_GE(clicks, 2);
    EXPECT_LE(clicks, 3);
}

}  // namespace
}  // namespace hexfill::testing
