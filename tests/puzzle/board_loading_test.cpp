/*
 * Loads levels from layout strings and compares the built board with worked-out sizes, positions
 * and names. The tests go through Open, which loads the scene anew; the test for a repeated cell
 * opens an empty board first and then calls Load itself. The placements passed to Open decide
 * whether a piece starts on the board or in the tray. Faulty input is expected to come out of Load
 * as a LayoutFormatError.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/engine/objects/object.h"
#include "puzzle/board_assets.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/layout_error.h"

namespace hexfill::testing {
namespace {

using engine::Vec3;

// Keeps the order of the children, which the callers compare against, and passes over children
// that have no Tile.
std::vector<GridCoord> PositionsUnder(const engine::Handle<engine::Object>& container) {
    std::vector<GridCoord> out;
    for (const auto& c : container->children())
        if (const Tile* t = c->GetComponent<Tile>()) out.push_back(t->position);
    return out;
}

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class BoardLoading : public BoardFixture {};

TEST_F(BoardLoading, SizesAndCentresTheBoardAreaAroundItsCells) {
    // The sizes follow from a hexagon 84 wide and 72.744 high, with columns 63 apart. Three
    // columns give 84 + 2 * 63 = 210, and two columns with both margins give 147 + 2 * 126 = 399.
    // Odd columns are shifted by half a height, so one row takes 1.5 * 72.744 = 109.116 and two
    // rows take 2.5 * 72.744 = 181.86. Without its stone the last board would be only 147 wide.
    struct Case {
        const char* positions;
        float width, height;
    };
    // The five-cell board; a board starting at column 2 keeps a margin of 126 on both sides; a
    // stone counts for the size without being a playable cell.
    const Case cases[] = {
        {"0,0|0,1|1,0|1,1|2,1|", 210, 181.86f},
        {"2,0|3,0|", 399, 109.116f},
        {"0,0|1,0|2,0,s|", 210, 109.116f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positions);
        const Vec3 before{0, 0, 0};  // the origin of its container, which stands at the board's centre
        Open(c.positions, "");
        EXPECT_NEAR(board().regionWidth, c.width, 1e-3f);
        EXPECT_NEAR(board().regionHeight, c.height, 1e-3f);
        ExpectNear(board().object()->localPosition(), before + Vec3(-c.width / 2, -c.height / 2, 0));
        EXPECT_NEAR(board().object()->rectSize().x, c.width, 1e-3f);
        EXPECT_NEAR(board().object()->rectSize().y, c.height, 1e-3f);
    }
}

TEST_F(BoardLoading, BuildsUnderlaysFirstThenCellsAndStonesInEntryOrder) {
    Open("0,0|1,0,s|0,1|", "");
    // Two passes: underlay or stone for every entry, then cell or stone for every entry.
    std::vector<std::string> names;
    for (const auto& c : BoardAssets::Live()->topBoardBackgroundTileContainer->children())
        names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string>{"tile_background2", "tile_stone", "tile_background2",
                                               "tile_background", "tile_stone", "tile_background"}));
    // Slots skip the stone, so the entries at 0 and 2 become slots 0 and 1.
    ASSERT_EQ(board().slots().size(), 2u);
    EXPECT_EQ(board().slots()[0].position, (GridCoord{0, 0}));
    EXPECT_EQ(board().slots()[1].position, (GridCoord{0, 1}));
    EXPECT_EQ(board().SlotAt({1, 0}), nullptr) << "a stone is not a playable cell";
}

TEST_F(BoardLoading, PutsAPieceWithoutSavedPlacementInItsTrayPlace) {
    // The last pair of a piece entry is its tray place and the pairs before it are its home cells.
    // With the anchor at (0,0) and the tray place (2,2), the tray cells are the home cells shifted
    // by (2,2).
    Open("0,0|0,1|1,0|", "0,0-0,1-1,0-2,2|");
    const Piece& p = piece(0);
    EXPECT_EQ(p.status, Piece::Status::OnBottom);
    EXPECT_FLOAT_EQ(p.object()->localScale().x, 0.53f);
    // This is the centre of cell (2,2) at the tray scale: 0.53 * (2 * 63 + 42) = 89.04 and 0.53 *
    // 2.5 * 72.744 = 96.3858.
    ExpectNear(p.object()->localPosition(), {89.04f, 96.3858f, 0});
    EXPECT_EQ(p.object()->parent(), BoardAssets::Live()->piecesBottomTransform.get());
    EXPECT_EQ(PositionsUnder(BoardAssets::Live()->bottomRegionBGTransform),
              (std::vector<GridCoord>{{2, 2}, {2, 3}, {3, 2}}));
    EXPECT_TRUE(p.shadows->activeSelf()) << "shadows show in the tray";
}

TEST_F(BoardLoading, RestoresAPieceFromItsSavedPlacement) {
    // The saved pair is where the anchor stands. The anchor's home is (0,0), so "4,1" moves the
    // three cells to (4,1), (4,2) and (5,1) and leaves the home cells uncovered.
    Open("0,0|4,1|4,2|5,1|0,1|1,0|", "0,0-0,1-1,0-2,2|", LevelPrefs{{{0, "4,1"}}});
    const Piece& p = piece(0);
    EXPECT_EQ(p.status, Piece::Status::OnBoard);
    EXPECT_FLOAT_EQ(p.object()->localScale().x, 1.f);
    ExpectNear(p.object()->localPosition(), GetLocalPosition(4, 1));
    EXPECT_EQ(p.boardPositions, (std::vector<GridCoord>{{4, 1}, {4, 2}, {5, 1}}));
    for (GridCoord c : {GridCoord{4, 1}, GridCoord{4, 2}, GridCoord{5, 1}}) EXPECT_TRUE(cell(c).hasCover);
    EXPECT_FALSE(cell({0, 0}).hasCover);
    EXPECT_FALSE(p.shadows->activeSelf()) << "no shadows on the board";
    EXPECT_EQ(PositionsUnder(BoardAssets::Live()->bottomRegionBGTransform).size(), 3u)
        << "tray slot cells are made for restored pieces too";
    EXPECT_EQ(owner->completions, 0) << "a restored board is not tested for completion";
}

TEST_F(BoardLoading, StopsAtTheFirstFaultyEntryAndKeepsWhatWasBuilt) {
    // The empty board gives Load a live scene to fail in, and calling it inside the try leaves
    // that board there to look at afterwards.
    Open("", "");
    try {
        board().Load({"0,0|1,0|0,0|", ""});
        FAIL() << "a repeated playable cell must be an error";
    } catch (const LayoutFormatError& e) {
        EXPECT_EQ(e.Source(), "positions");
        // Entries count from 0, so the second "0,0" is entry 2.
        EXPECT_EQ(e.EntryIndex(), 2u);
        EXPECT_NE(std::string(e.what()).find("0,0"), std::string::npos);
    }
    EXPECT_EQ(board().slots().size(), 2u) << "the cells before the fault stay";
}

TEST_F(BoardLoading, RejectsASavedPlacementOffTheBoard) {
    EXPECT_THROW(Open("0,0|0,1|1,0|", "0,0-0,1-1,0-2,2|", LevelPrefs{{{0, "7,7"}}}), LayoutFormatError);
}

TEST_F(BoardLoading, NumbersPiecesInEntryOrderAndIgnoresUnknownSavedIds) {
    // Empty entries between bars use up no id, so the three pieces are 0, 1 and 2, and the closing
    // "-r" marks piece 2 as redundant. Saved id 9 matches no piece, and id 1 is saved twice, at
    // (1,0) and (2,0).
    Open("0,0|1,0|2,0|", "|0,0-1,1||1,0-3,1|2,0-5,1-r|", LevelPrefs{{{9, "0,0"}, {1, "1,0"}, {1, "2,0"}}});
    ASSERT_EQ(board().pieces.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(piece(i).id, i);
    EXPECT_TRUE(piece(2).isRedundant);
    EXPECT_EQ(piece(0).status, Piece::Status::OnBottom);
    EXPECT_EQ(piece(1).status, Piece::Status::OnBoard);
    EXPECT_EQ(piece(1).boardPositions.front(), (GridCoord{1, 0})) << "the first entry of an id counts";
}

}  // namespace
}  // namespace hexfill::testing
