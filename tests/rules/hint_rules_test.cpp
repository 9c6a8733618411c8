/*
 * Checks how a hint picks a piece to advise and a home to show for it, and how pieces of one shape
 * are found. Each test describes pieces with the small builders, and Level turns them into the
 * candidates that the rules take. A piece's id is its place in the list, so the numbers in an
 * expected choice can be read straight off the case. The candidates view lists held by their
 * Level, which must therefore outlive each call.
 */
#include "rules/hint_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rules/hex_grid.h"

namespace hexfill {
namespace {

using Cells = std::vector<GridCoord>;

// A piece of a test level: its solution cells (anchor first), where it is, and where its anchor lies
// when it is on the board.
struct TestPiece {
    // The order matters: the first cell becomes the anchor, and shapes are compared cell by cell
    // in this order.
    Cells cells;
    HintPlace place = HintPlace::InTray;
    // Empty for pieces in the tray and for moving ones. On the board it may differ from the first
    // cell, and that is how a case puts a piece in a wrong place or in a twin's home.
    std::optional<GridCoord> at;
    bool redundant = false;
};

TestPiece Tray(Cells cells) {
    return {std::move(cells), HintPlace::InTray, std::nullopt, false};
}
TestPiece Board(Cells cells, GridCoord at) {
    return {std::move(cells), HintPlace::OnBoard, at, false};
}
// Takes and returns a whole piece, so it can wrap either Tray or Board.
TestPiece Redundant(TestPiece p) {
    p.redundant = true;
    return p;
}
TestPiece Moving(Cells cells) {
    return {std::move(cells), HintPlace::Moving, std::nullopt, false};
}

// The candidates of a level, ids in list order, with the lists their spans view.
class Level {
  public:
    explicit Level(std::vector<TestPiece> pieces) : pieces_(std::move(pieces)) {
        offsets_.reserve(pieces_.size());
        for (const TestPiece& p : pieces_) offsets_.push_back(GetTilePositions(p.cells));
        // Runs once the offsets are complete, because the candidates point into both lists.
        // Changing either list afterwards could leave the views dangling.
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            HintCandidate c;
            c.id = int(i);
            c.center = pieces_[i].cells.front();
            c.defaultPositions = pieces_[i].cells;
            c.tilePositions = offsets_[i];
            c.anchorCoord = pieces_[i].cells.front();
            c.place = pieces_[i].place;
            c.boardAnchor = pieces_[i].at;
            c.isRedundant = pieces_[i].redundant;
            candidates_.push_back(c);
        }
    }
    const std::vector<HintCandidate>& candidates() const { return candidates_; }

  private:
    std::vector<TestPiece> pieces_;
    std::vector<Cells> offsets_;
    std::vector<HintCandidate> candidates_;
};

// Three homes of one shape (a two-cell row) and one of a single cell.
const Cells A{{0, 0}, {1, 0}};
// A moved two columns on. The even distance keeps the column parity, so the row numbers stay the
// same.
const Cells B{{2, 0}, {3, 0}};
const Cells C{{4, 0}, {5, 0}};
const Cells ONE{{6, 0}};

// Two empty results must be told apart: no choice at all means there is nothing to advise, while a
// choice with an empty home advises a piece without showing where it goes.
TEST(HintRules, ChoosesTheAdvisedPieceAndTheHomeItShows) {
    struct Case {
        std::string what;
        std::vector<TestPiece> pieces;
        std::vector<int> hinted;
        std::optional<HintChoice> choice;
    };
    // Board(A, {2, 0}) covers (2,0) and (3,0). With B in the level that is a twin's home, so A
    // counts as placed; without B it is misplaced. In the last case those cells are the home of a
    // piece listed from the other end, which is no home for A, so A is advised and shown its own
    // home 0.
    const std::vector<Case> cases = {
        {"the first tray piece shows its own home", {Tray(A), Tray(B)}, {}, HintChoice{0, 0}},
        {"a piece with a hint is passed over", {Tray(A), Tray(B)}, {0}, HintChoice{1, 1}},
        {"every piece hinted", {Tray(A), Tray(B)}, {0, 1}, std::nullopt},
        {"a piece in a twin's home is not advised; the twin is shown the home left open",
         {Board(A, {2, 0}), Tray(B)},
         {},
         HintChoice{1, 0}},
        {"a misplaced piece comes before tray pieces, whatever its id",
         {Tray(A), Board(B, {4, 0}), Tray(ONE)},
         {},
         HintChoice{1, 1}},
        {"a misplaced piece whose only open home a redundant twin fills is advised with no home",
         {Board(A, {2, 0}), Redundant(Board(C, {0, 0}))},
         {},
         HintChoice{0, std::nullopt}},
        {"every needed piece in a home of its shape, none in the tray",
         {Board(A, {2, 0}), Board(B, {0, 0}), Redundant(Tray(C))},
         {},
         std::nullopt},
        {"a redundant piece is never advised", {Board(A, {0, 0}), Redundant(Tray(B))}, {}, std::nullopt},
        {"a redundant piece's home is never shown",
         {Tray(A), Board(B, {0, 0}), Redundant(Board(C, {2, 0}))},
         {},
         std::nullopt},
        {"a tray piece without an open home gives way to the next",
         {Tray(A), Board(B, {0, 0}), Redundant(Board(C, {2, 0})), Tray(ONE)},
         {},
         HintChoice{3, 3}},
        {"dragged and flying pieces are not considered", {Moving(A), Tray(ONE)}, {}, HintChoice{1, 1}},
        {"the same cells in another order are another shape",
         {Board(A, {2, 0}), Tray({{3, 0}, {2, 0}})},
         {},
         HintChoice{0, 0}},
    };
    for (const Case& c : cases) {
        const Level level(c.pieces);
        const std::optional<HintChoice> got = ChooseHint(level.candidates(), c.hinted);
        // Stops the whole test on a mismatch, since the lines below read both values.
        ASSERT_EQ(got.has_value(), c.choice.has_value()) << c.what;
        if (!got) continue;
        EXPECT_EQ(got->piece, c.choice->piece) << c.what;
        EXPECT_EQ(got->home, c.choice->home) << c.what;
    }
}

// Runs each level in both modes, so a case shows what counting the redundant pieces changes.
TEST(HintRules, RedundantPiecesAreAdvisedAndShownOnlyWhenIncluded) {
    struct Case {
        std::string what;
        std::vector<TestPiece> pieces;
        std::vector<int> hinted;
        std::optional<HintChoice> skipped;   // the play board's hints
        std::optional<HintChoice> included;  // the maker's
    };
    // In the third case the redundant A lies in B's home. Skipped, B has no open home left and
    // there is no hint; included, A's own home at (0,0) is open and B is shown home 0. In the
    // fourth, A's home is filled by C, so A gets a home only when C's at (4,0) counts.
    const std::vector<Case> cases = {
        {"a redundant tray piece", {Tray(A), Redundant(Tray(B))}, {0}, std::nullopt, HintChoice{1, 1}},
        {"a redundant piece misplaced on the board comes before tray pieces",
         {Tray(A), Redundant(Board(B, {4, 0}))},
         {},
         HintChoice{0, 0},
         HintChoice{1, 1}},
        {"the home of a redundant twin is shown once the needed home is filled",
         {Redundant(Board(A, {2, 0})), Tray(B)},
         {},
         std::nullopt,
         HintChoice{1, 0}},
        {"a misplaced piece whose open home is a redundant twin's",
         {Board(A, {2, 0}), Redundant(Board(C, {0, 0}))},
         {},
         HintChoice{0, std::nullopt},
         HintChoice{0, 1}},
    };
    for (const Case& c : cases) {
        const Level level(c.pieces);
        for (const RedundantPieces redundant : {RedundantPieces::Skipped, RedundantPieces::Included}) {
            const std::optional<HintChoice>& want =
                redundant == RedundantPieces::Skipped ? c.skipped : c.included;
            const std::string what =
                c.what + (redundant == RedundantPieces::Skipped ? " (skipped)" : " (included)");
            const std::optional<HintChoice> got = ChooseHint(level.candidates(), c.hinted, redundant);
            ASSERT_EQ(got.has_value(), want.has_value()) << what;
            if (!got) continue;
            EXPECT_EQ(got->piece, want->piece) << what;
            EXPECT_EQ(got->home, want->home) << what;
        }
    }
}

// Where a piece lies plays no part: C matches from the board. The last piece has A's cells in
// reverse order and is left out.
TEST(HintRules, SamePiecesStartWithTheSampleAndFollowListOrder) {
    const Level level({Tray(A), Tray(ONE), Board(C, {0, 0}), Tray(B), Tray({{1, 0}, {0, 0}})});
    EXPECT_EQ(FindSamePieces(level.candidates(), 3), (std::vector<std::size_t>{3, 0, 2}));
    EXPECT_EQ(FindSamePieces(level.candidates(), 1), (std::vector<std::size_t>{1}));
}

TEST(HintRules, ShapesMatchAcrossColumnParities) {
    // A bent piece on an even column and the same bend moved one column over, where the rows of the
    // other parity shift: still one shape, so the second may be shown the first one's home.
    const Cells even{{0, 0}, {1, 0}};
    // The anchor goes to (1,3) and the second cell to (2,4): a step that kept the row from column
    // 0 goes up one from column 1.
    const Cells odd = MoveShape(even, {1, 3});
    // Guards the test itself: with equal row steps, a plain comparison of coordinates would pass
    // too.
    ASSERT_NE(odd[1].y - odd[0].y, even[1].y - even[0].y) << "the move must cross a parity";
    // Piece 0 fills the home of piece 1, which leaves home 0 as the open one.
    const Level level({Board(even, {1, 3}), Tray(odd)});
    EXPECT_EQ(FindSamePieces(level.candidates(), 1), (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(HintHome(level.candidates(), 1), std::optional<std::size_t>{0});
}

}  // namespace
}  // namespace hexfill
