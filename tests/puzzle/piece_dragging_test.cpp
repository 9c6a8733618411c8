/*
 * Plays whole drags through simulated pointer input and checks the piece, the cells and the move
 * count after each stage. A press turns a resting piece to Dragging and lifts it off the pointer;
 * moving it refreshes its matches and the highlight markers; letting go starts a flight, with
 * status OnTween, that ends OnBoard or OnBottom. Cells become covered and a move is counted at a
 * landing on the board, so tests call SettleFlights before checking the outcome of a drop. Several
 * tests act during an animation on purpose, where the number of frames stepped is part of the
 * setup.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "board_fixture.h"
#include "framework/common_utils.h"
#include "framework/game_state.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/object.h"
#include "puzzle/board_assets.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"

namespace hexfill::testing {
namespace {

using engine::Vec3;
using Status = Piece::Status;

// A block of 4 columns by 3 rows; a one-cell piece and a vertical two-cell piece.
constexpr const char* BLOCK = "0,0|0,1|0,2|1,0|1,1|1,2|2,0|2,1|2,2|3,0|3,1|3,2|";
// The last pair of each piece is its tray place, not a cell: piece 0 has the cell (1,1), and piece
// 1 has (0,0) and (0,1).
constexpr const char* PIECES = "1,1-1,1|0,0-0,1-5,1|";

class PieceDragging : public BoardFixture {
  protected:
    // Idle markers stay in the pool as inactive children of highlightsTransform, so childCount()
    // alone would count them too.
    size_t ActiveMarkers() const {
        size_t n = 0;
        for (const auto& c : BoardAssets::Live()->highlightsTransform->children())
            n += c->activeSelf() ? 1 : 0;
        return n;
    }

    // Presses the piece's anchor and lets go on a cell `frames` frames later, faster than a person
    // can: the lift (0.06 s) is still running when the finger leaves.
    void Flick(int id, GridCoord at, int frames) {
        runner.PointerDown(ScreenOf(piece(id).tileCenter()->object()->position()));
        runner.Step();
        // Read after the first Step, because the press has to be processed before its start
        // position and lift are known.
        const Piece& p = piece(id);
        // Solves the drag equation for the pointer: the piece sits at beginPosition + upDelta +
        // (pointer - beginTouchPosition), and this is the pointer that puts it on the target cell.
        const Vec3 pointer = WorldOfCell(at) - p.beginPosition - p.upDelta + p.beginTouchPosition;
        runner.PointerMove(ScreenOf(pointer + Vec3(0.5f, 0.5f, 0)));
        runner.PointerMove(ScreenOf(pointer));
        // The press already used one frame. With frames at 1 nothing is stepped here, so the move
        // and the release reach the piece in the same frame.
        if (frames > 1) runner.Step(frames - 1);
        runner.PointerUp(ScreenOf(pointer));
        runner.Step();
    }

    // A landed piece is at full size with every tile on its own cell.
    void ExpectLandedInPlace(int id) {
        const Piece& p = piece(id);
        // A failed ASSERT leaves only this helper, not the calling test, so a caller that loops
        // goes on to its next case.
        ASSERT_EQ(p.status, Status::OnBoard);
        EXPECT_FLOAT_EQ(p.object()->localScale().x, 1.f);
        EXPECT_FLOAT_EQ(p.object()->localScale().y, 1.f);
        // Guards the loop below, which uses one index for both lists.
        ASSERT_EQ(p.boardPositions.size(), p.tiles.size());
        for (size_t i = 0; i < p.tiles.size(); ++i)
            EXPECT_LT(Vec3::Distance(p.tiles[i]->object()->position(), WorldOfCell(p.boardPositions[i])),
                      1e-4f)
                << "tile " << i << " is off its cell";
    }
};

TEST_F(PieceDragging, LiftsAPieceFromTheTrayAboveThePointer) {
    Open(BLOCK, PIECES);
    Piece& p = piece(0);
    // Taken before the press, since the press moves the piece. With a single tile, the anchor is
    // also the lowest tile.
    const float lowest = p.tileCenter()->object()->position().y;
    Press(0);
    EXPECT_EQ(p.status, Status::Dragging);
    EXPECT_EQ(p.object()->parent(), BoardAssets::Live()->dragRegion.get());
    EXPECT_FALSE(p.shadows->activeSelf());
    EXPECT_NEAR(p.upDelta.x, -0.5f * 1 * 0.21f, 1e-4f);
    // The lift puts the lowest tile 1.3 units above the touch point: lowest + upDelta.y =
    // beginTouchPosition.y + 1.3.
    EXPECT_NEAR(p.upDelta.y, p.beginTouchPosition.y + 1.3f - lowest, 1e-4f);
    const Vec3 lifted = p.beginPosition + p.upDelta;
    EXPECT_NEAR(p.object()->position().x, lifted.x, 1e-4f);
    EXPECT_NEAR(p.object()->position().y, lifted.y, 1e-4f);
    EXPECT_FLOAT_EQ(p.object()->localScale().x, 1.f);
}

TEST_F(PieceDragging, LiftsAPieceFromTheBoardByOneSixth) {
    Open(BLOCK, PIECES);
    DropOn(0, {2, 2});
    Piece& p = piece(0);
    ASSERT_EQ(p.status, Status::OnBoard);
    const float lowest = p.tileCenter()->object()->position().y;
    Press(0);
    const float fullLift = p.beginTouchPosition.y + 1.3f - lowest;
    EXPECT_NEAR(p.upDelta.y, fullLift / 6, 1e-4f);
    // The sideways shift is cut by the same factor as the lift: the tray value is -0.5 * 0.21 =
    // -0.105, and a sixth of it is -0.0175.
    EXPECT_NEAR(p.upDelta.x, -0.105f / 6, 1e-4f);
    EXPECT_FALSE(cell({2, 2}).hasCover) << "picking a piece up frees its cells";
}

TEST_F(PieceDragging, SnapsOnlyWhenTheAnchorIsNearerThanTheSnapDistance) {
    struct Case {
        float offset;
        Status expected;
    };
    // The two offsets lie just either side of the snap distance. The board is opened anew for
    // each, so the piece that landed in the first case cannot affect the second.
    for (const Case c : {Case{0.39f, Status::OnBoard}, Case{0.401f, Status::OnBottom}}) {
        SCOPED_TRACE(c.offset);
        Open(BLOCK, PIECES);
        DropOn(0, {1, 1}, {c.offset, 0, 0});
        EXPECT_EQ(piece(0).status, c.expected);
        EXPECT_EQ(cell({1, 1}).hasCover, c.expected == Status::OnBoard);
    }
}

TEST_F(PieceDragging, TriesOnlyTheNearestFreeCell) {
    Open(BLOCK, PIECES);
    // Near (3,2) the vertical piece does not fit (no (3,3)); (3,1), where it fits, is also within
    // the snap distance but farther: the drop fails.
    const Vec3 at = WorldOfCell({3, 2}) + Vec3(0, -0.35f, 0);
    // Checks the premise: if (3,1) were out of reach, the failed drop would not show that the
    // second-nearest cell goes untried.
    ASSERT_LT(Vec3::Distance(at, WorldOfCell({3, 1})), Piece::SNAP_DISTANCE);
    Press(1);
    MoveAnchorTo(at);
    // A drop is good only when every tile has found a cell, which shows as matches being as long
    // as tiles.
    EXPECT_FALSE(piece(1).matches.size() == piece(1).tiles.size());
    Release();
    SettleFlights();
    EXPECT_EQ(piece(1).status, Status::OnBottom);
    EXPECT_FALSE(cell({3, 1}).hasCover);
}

TEST_F(PieceDragging, OfEquallyNearCellsTheFirstListedWins) {
    // The same two cells in both orders, so a rule based on coordinates instead of list order
    // would fail one of the runs.
    for (const char* positions : {"0,0|2,0|", "2,0|0,0|"}) {
        SCOPED_TRACE(positions);
        Open(positions, "0,0-2,2|");
        const GridCoord first = board().slots()[0].position;
        // World positions that floats hold exactly: the canvas at the origin, scaled by 2^-8, and
        // the anchor halfway between the two cells of row 0 in board units.
        engine::Object* canvas = board().object()->parent();
        canvas->SetLocalPosition({0, 0, 0});
        canvas->SetLocalScale(1.f / 256);
        Piece& p = piece(0);
        p.object()->SetParent(BoardAssets::Live()->piecesTransform.get(), false);
        p.object()->SetLocalPosition({105, 36.372f, 0});
        const Vec3 q = p.tileCenter()->object()->position();
        // Compares the floats exactly on purpose. With any rounding difference one cell would
        // really be nearer, and the tie would not be tested.
        ASSERT_EQ(Vec3::Distance(WorldOfCell({0, 0}), q), Vec3::Distance(WorldOfCell({2, 0}), q));
        ASSERT_LT(Vec3::Distance(WorldOfCell({0, 0}), q), Piece::SNAP_DISTANCE);
        // Called directly, without a press or pointer, so that the position set above is exactly
        // what gets measured.
        EXPECT_TRUE(board().CheckMatch(&p));
        ASSERT_EQ(p.matches.size(), 1u);
        EXPECT_EQ(p.matches[0]->position, first);
    }
}

TEST_F(PieceDragging, ADropThatWouldOverlapAnotherPieceFails) {
    Open(BLOCK, PIECES);
    DropOn(0, {1, 1});
    // The vertical piece's anchor cell (1,0) is free, but its upper cell (1,1) is taken.
    Press(1);
    MoveAnchorTo(WorldOfCell({1, 0}));
    EXPECT_FALSE(piece(1).matches.size() == piece(1).tiles.size());
    Release();
    SettleFlights();
    EXPECT_EQ(piece(1).status, Status::OnBottom);
    EXPECT_FALSE(cell({1, 0}).hasCover);
    EXPECT_EQ(piece(0).status, Status::OnBoard);
    EXPECT_EQ(Moves(), 1);
}

TEST_F(PieceDragging, AQuickFlickLandsThePieceAtFullSize) {
    // Each count releases the piece at a different point of the lift. If the lift's animation kept
    // running beside the flight, the piece could end at the wrong size or off its cell.
    for (int frames : {1, 2, 3}) {
        SCOPED_TRACE(frames);
        Open(BLOCK, PIECES);
        Flick(1, {1, 0}, frames);
        SettleFlights();
        ExpectLandedInPlace(1);
    }
}

TEST_F(PieceDragging, APressRightAfterTheFlightHomeIsNotShrunkByIt) {
    Open(BLOCK, PIECES);
    // Let go just beside the tray place: the flight home ends long before the shrink to the tray
    // scale does.
    const Vec3 home = board().GetBotPosition(piece(1).bottomPosition);
    Press(1);
    MoveAnchorTo(home + Vec3(0.3f, 0, 0));
    Release();
    // Stops at the first frame in which the piece counts as resting in the tray, while its scale
    // is still on the way down.
    ASSERT_TRUE(runner.StepUntil([&] { return piece(1).status == Status::OnBottom; }));
    ASSERT_GT(piece(1).object()->localScale().x, TRAY_SCALE) << "the shrink has ended already";
    runner.PointerDown(ScreenOf(piece(1).tileCenter()->object()->position()));
    // Twelve frames give a leftover shrink time to show itself; the scale must be 1 at the end of
    // them.
    runner.Step(12);
    ASSERT_EQ(piece(1).status, Status::Dragging);
    EXPECT_FLOAT_EQ(piece(1).object()->localScale().x, 1.f);
    MoveAnchorTo(WorldOfCell({1, 0}));
    Release();
    SettleFlights();
    ExpectLandedInPlace(1);
}

TEST_F(PieceDragging, HighlightsTheCellsAPieceWouldCoverFromAPool) {
    Open(BLOCK, PIECES);
    Press(1);
    MoveAnchorTo(WorldOfCell({1, 0}));
    ASSERT_EQ(ActiveMarkers(), 2u);
    for (const auto& m : BoardAssets::Live()->highlightsTransform->children()) {
        // Inactive markers may still stand where an earlier highlight left them, so their
        // positions mean nothing.
        if (!m->activeSelf()) continue;
        const bool onTarget = Vec3::Distance(m->position(), WorldOfCell({1, 0})) < 1e-4f ||
                              Vec3::Distance(m->position(), WorldOfCell({1, 1})) < 1e-4f;
        EXPECT_TRUE(onTarget);
    }
    // The pool's size after the first highlight. The next two targets also need two markers each,
    // so no more should be made.
    const size_t made = BoardAssets::Live()->highlightsTransform->childCount();
    MoveAnchorTo(WorldOfCell({2, 1}));
    MoveAnchorTo(WorldOfCell({0, 0}));
    EXPECT_EQ(ActiveMarkers(), 2u);
    EXPECT_EQ(BoardAssets::Live()->highlightsTransform->childCount(), made)
        << "markers come back from the pool";
    Release();
    EXPECT_EQ(ActiveMarkers(), 0u);
}

TEST_F(PieceDragging, CoversCellsOnlyWhenTheFlightEnds) {
    Open(BLOCK, PIECES);
    Press(1);
    MoveAnchorTo(WorldOfCell({1, 0}));
    Release();
    EXPECT_EQ(piece(1).status, Status::OnTween);
    EXPECT_FALSE(cell({1, 0}).hasCover) << "during the flight the target still counts as free";
    SettleFlights();
    EXPECT_EQ(piece(1).status, Status::OnBoard);
    EXPECT_TRUE(cell({1, 0}).hasCover);
    EXPECT_TRUE(cell({1, 1}).hasCover);
    // Follows the order of the tiles: the first is the anchor on (1,0), the second sits one row
    // further at (1,1).
    EXPECT_EQ(piece(1).boardPositions, (std::vector<GridCoord>{{1, 0}, {1, 1}}));
    EXPECT_EQ(piece(1).tiles[1]->boardPosition, (GridCoord{1, 1}));
    EXPECT_EQ(piece(1).object()->parent(), BoardAssets::Live()->piecesTransform.get());
}

TEST_F(PieceDragging, ATapSendsThePieceBackToTheTray) {
    Open(BLOCK, PIECES);
    const Vec3 home = board().GetBotPosition(piece(0).bottomPosition);
    // From the tray.
    runner.Tap(ScreenOf(piece(0).tileCenter()->object()->position()));
    SettleFlights();
    EXPECT_EQ(piece(0).status, Status::OnBottom);
    EXPECT_LT(Vec3::Distance(piece(0).object()->position(), home), 1e-4f);
    EXPECT_FLOAT_EQ(piece(0).object()->localScale().x, 0.53f);
    EXPECT_TRUE(piece(0).shadows->activeSelf());
    // From the board: the cells are freed, because the matches were emptied at the press.
    DropOn(0, {2, 1});
    ASSERT_TRUE(cell({2, 1}).hasCover);
    runner.Tap(ScreenOf(piece(0).tileCenter()->object()->position()));
    SettleFlights();
    EXPECT_EQ(piece(0).status, Status::OnBottom);
    EXPECT_FALSE(cell({2, 1}).hasCover);
}

TEST_F(PieceDragging, CountsOneMovePerLandingOnly) {
    Open(BLOCK, PIECES);
    EXPECT_EQ(Moves(), 0);
    DropOn(0, {2, 1});
    EXPECT_EQ(Moves(), 1);
    // Lifting the piece frees its cells, so they can take it again, and this landing counts like
    // any other.
    DropOn(0, {2, 1});  // put back on the very cells it left
    EXPECT_EQ(Moves(), 2);
    Press(1);  // dropped far from the board: back to the tray
    MoveAnchorTo(WorldOfCell({0, 0}) + Vec3(0, 3, 0));
    Release();
    SettleFlights();
    runner.Tap(ScreenOf(piece(0).tileCenter()->object()->position()));
    SettleFlights();
    EXPECT_EQ(Moves(), 2) << "returns to the tray do not count";
}

TEST_F(PieceDragging, CountsMovesUnderTheChosenWorldAndLevel) {
    // Set before Open, and with two different numbers, so that swapping world and level in the key
    // would show up below.
    GameState::chosenWorld = 2;
    GameState::chosenLevel = 5;
    Open(BLOCK, PIECES);
    DropOn(0, {2, 1});
    EXPECT_EQ(CommonUtils::GetNumMoves(2, 5), 1);
    EXPECT_EQ(CommonUtils::GetNumMoves(5, 2), 0);
}

TEST_F(PieceDragging, IgnoresPressesWhilePlayIsOverAndWhileInFlight) {
    Open(BLOCK, PIECES);
    GameState::canPlay = false;
    Press(0);
    EXPECT_EQ(piece(0).status, Status::OnBottom);
    // Lifts the finger while play is still off, so the ignored press is over before the next one
    // begins.
    runner.PointerUp(engine::Input::pointerPosition());
    runner.Step();
    GameState::canPlay = true;
    Press(1);
    MoveAnchorTo(WorldOfCell({1, 0}) + Vec3(0, 4, 0));  // far from the board: a long flight home
    Release();
    ASSERT_EQ(piece(1).status, Status::OnTween);
    runner.Step(3);
    // Aims at where the piece is now, in mid-flight, so the press is refused for its status and
    // not for missing the piece.
    runner.PointerDown(ScreenOf(piece(1).tileCenter()->object()->position()));
    runner.Step();
    EXPECT_EQ(piece(1).status, Status::OnTween) << "a piece in flight cannot be touched";
    runner.PointerUp(engine::Input::pointerPosition());
    SettleFlights();
    EXPECT_EQ(piece(1).status, Status::OnBottom);
}

TEST_F(PieceDragging, ReplaySendsOnlyPiecesOnTheBoardBack) {
    Open(BLOCK, PIECES);
    DropOn(0, {2, 1});
    Press(1);
    MoveAnchorTo(WorldOfCell({0, 0}));
    // Called on every piece whatever its status; the call itself has to leave the dragged one
    // alone.
    for (auto& h : board().pieces) h->MoveToBottom();
    EXPECT_EQ(piece(0).status, Status::OnTween);
    // Being sent back frees the cells at once, while the piece is still flying, unlike a landing,
    // which covers them only at its end.
    EXPECT_FALSE(cell({2, 1}).hasCover);
    EXPECT_EQ(piece(1).status, Status::Dragging) << "the piece under the finger stays with it";
    SettleFlights();
    EXPECT_EQ(piece(0).status, Status::OnBottom);
    EXPECT_LT(Vec3::Distance(piece(0).object()->position(), board().GetBotPosition(piece(0).bottomPosition)),
              1e-4f);
    EXPECT_EQ(Moves(), 1);
    // Comes after the last check because piece 1 hovers over free cells, where letting go could
    // start a landing.
    Release();
}

}  // namespace
}  // namespace hexfill::testing
