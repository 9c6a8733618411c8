/*
 * Drives ShowHint on small boards and reads back hintPieces, checking which piece is advised, the
 * home it is shown on, and how the hint is painted and scaled. Boards are built from strings
 * through Open, and DropOn puts pieces on chosen cells before a hint is requested. The order of
 * choice matters throughout: a misplaced piece comes ahead of those in the tray, and tray pieces
 * go by id. The last test turns to a text label that follows GameState::hint.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "framework/game_state.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "puzzle/board_assets.h"
#include "puzzle/hint_text.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"

namespace hexfill::testing {
namespace {

using engine::Vec3;

// Six cells in one row, columns 0 to 5. In the piece strings the last number pair is no cell:
// "0,0-1,0-0,2" is a piece of two cells.
constexpr const char* ROW = "0,0|1,0|2,0|3,0|4,0|5,0|";

class Hints : public BoardFixture {
  protected:
    // at() throws when no such hint exists, so tests that skip the size check still fail cleanly
    // instead of reading past the end.
    const Piece& hint(size_t i) { return *board().hintPieces.at(i).get(); }
};

TEST_F(Hints, SameShapedPiecesInTheTrayAreAdvisedInIdOrderEachInItsOwnColour) {
    Open(ROW, "0,0-1,0-0,2|2,0-3,0-3,2|4,0-5,0-6,2|");
    ASSERT_TRUE(board().ShowHint());
    ASSERT_TRUE(board().ShowHint());
    ASSERT_EQ(board().hintPieces.size(), 2u);
    EXPECT_EQ(hint(0).id, 0);
    EXPECT_EQ(hint(0).center, (GridCoord{0, 0}));
    EXPECT_EQ(hint(1).id, 1);
    EXPECT_EQ(hint(1).center, (GridCoord{2, 0}));
    // Painted at once: a hint made during a frame is drawn in that same frame.
    EXPECT_EQ(hint(1).tiles[0]->image()->sprite, BoardAssets::Live()->tileSprites[1]);
    // The second hint uses sprite 1, and making it must leave piece 0's own tiles on sprite 0.
    for (const auto& c : piece(0).tiles) EXPECT_EQ(c->image()->sprite, BoardAssets::Live()->tileSprites[0]);
}

TEST_F(Hints, APieceInAnotherHomeOfItsShapeIsNotAdvisedAndItsOwnHomeIsShownForTheOther) {
    Open(ROW, "0,0-1,0-0,2|2,0-3,0-3,2|4,5-5,5-8,2|");
    DropOn(0, {2, 0});  // A lies in B's home
    ASSERT_TRUE(board().ShowHint());
    ASSERT_EQ(board().hintPieces.size(), 1u);
    EXPECT_EQ(hint(0).id, 1) << "the hint is for B, in B's colour";
    EXPECT_EQ(hint(0).center, (GridCoord{0, 0})) << "and shows A's home, the one still open";
}

TEST_F(Hints, AMisplacedPieceIsAdvisedBeforeTrayPieces) {
    Open(ROW, "0,0-1,0-0,2|2,0-3,0-3,2|4,0-4,2|");
    DropOn(2, {0, 0});  // the one-cell piece C covers A's anchor cell
    DropOn(1, {4, 0});  // B misplaced: its anchor on a cell that is no home of its shape
    // Piece 0 is still in the tray with a lower id, so plain id order would pick it. With (0,0)
    // covered by C, the open home left for this shape is (2,0).
    ASSERT_TRUE(board().ShowHint());
    EXPECT_EQ(hint(0).id, 1);
    EXPECT_EQ(hint(0).center, (GridCoord{2, 0}));
}

TEST_F(Hints, AHomeTakenByARedundantTwinStillCountsAsAHintButShowsNothing) {
    Open(ROW, "0,0-1,0-0,2|4,0-5,0-4,2-r|");
    DropOn(1, {0, 0});  // the redundant twin fills A's home
    DropOn(0, {2, 0});  // A misplaced
    EXPECT_TRUE(board().CanShowHint());
    EXPECT_TRUE(board().ShowHint());
    // A true result does not promise a new entry in hintPieces, so check the size before reading
    // one.
    EXPECT_TRUE(board().hintPieces.empty());
}

TEST_F(Hints, NothingToAdviseWhenEveryNeededPieceIsHomeAndRedundantOnesAreNeverShown) {
    Open("0,0|1,0|2,0|3,0|", "0,0-1,0-0,2|2,0-3,0-3,2|5,5-6,5-6,2-r|");
    DropOn(0, {2, 0});
    DropOn(1, {0, 0});  // swapped, but each in a home of its shape
    EXPECT_FALSE(board().CanShowHint());
    EXPECT_FALSE(board().ShowHint());
    EXPECT_TRUE(board().hintPieces.empty());
}

TEST_F(Hints, AHintShrinksFromSevenTimesItsSizeIntoPlace) {
    Open(ROW, "0,0-1,0-0,2|");
    ASSERT_TRUE(board().ShowHint());
    const Piece& h = hint(0);
    EXPECT_FLOAT_EQ(h.object()->localScale().x, 7.f);
    const Vec3 place = GetLocalPosition(0, 0);
    EXPECT_NEAR(h.object()->localPosition().x, place.x, 1e-3f);
    EXPECT_NEAR(h.object()->localPosition().y, place.y, 1e-3f);
    // The shrink is still running at 0.15 s and has ended by 0.35 s; only the scale is expected to
    // change.
    runner.StepSeconds(0.15f);
    EXPECT_LT(h.object()->localScale().x, 7.f);
    EXPECT_GT(h.object()->localScale().x, 1.f);
    runner.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(h.object()->localScale().x, 1.f);
    EXPECT_FALSE(board().ShowHint()) << "a piece is advised once";
}

TEST_F(Hints, HintTextFollowsTheStoredCount) {
    Open(ROW, "");
    engine::Object* label = engine::Object::Create("hintText");
    label->AddComponent<engine::Text>();
    label->AddComponent<HintText>();
    runner.Step();
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "5");
    // ChangeValue takes a difference, not a new total: 5 + 3 gives 8, and the later 1 gives 9.
    GameState::hint.ChangeValue(3);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "8");
    engine::Object::Destroy(label);
    runner.Step();
    GameState::hint.ChangeValue(1);  // a destroyed label has left the listeners
    EXPECT_EQ(GameState::hint.GetValue(), 9);
}

}  // namespace
}  // namespace hexfill::testing
