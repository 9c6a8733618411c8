#pragma once
// Which piece a hint advises and which home it shows. Pieces of the same shape are interchangeable:
// a hint may point to the home of any same-shaped piece whose home is still open.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "rules/grid_coord.h"

namespace hexfill {

// Where a piece is, as far as hints care.
enum class HintPlace {
    OnBoard,
    InTray,
    Moving,  // dragged or in flight: never advised
};

// Whether redundant pieces take part in hints. In play they are never advised and their homes are
// never shown, so a hint never leads the player to a piece the solution does not need; the maker
// hints every piece alike, redundant or not.
enum class RedundantPieces { Skipped, Included };

// What the choice of a hint needs to know of one piece. The spans view the piece's own lists and
// must outlive the call.
struct HintCandidate {
    int id = 0;
    GridCoord center;                             // the anchor of its home: its first solution cell
    std::span<const GridCoord> defaultPositions;  // its home's cells, in cell order
    std::span<const GridCoord> tilePositions;     // its shape: each solution cell minus the anchor
    GridCoord anchorCoord;                        // the cell its anchor tile was made for
    HintPlace place = HintPlace::InTray;
    std::optional<GridCoord> boardAnchor;  // on the board: the cell under its anchor
    bool isRedundant = false;
};

// The sample first, then every other piece with the sample's shape, in list order.
std::vector<std::size_t> FindSamePieces(std::span<const HintCandidate> pieces, std::size_t sample);

// The piece whose home a hint for `piece` shows: the first of its shape family (itself first) that
// is not redundant (unless redundant pieces are included) and whose home no piece of the family
// fills. Nothing when every such home is filled.
std::optional<std::size_t> HintHome(std::span<const HintCandidate> pieces, std::size_t piece,
                                    RedundantPieces redundant = RedundantPieces::Skipped);

struct HintChoice {
    std::size_t piece;                // the advised piece
    std::optional<std::size_t> home;  // whose home is shown; none for a misplaced piece with no open home
};

// The next hint. Pieces with a hint already (their id in `hintedIds`) and, unless they are included,
// redundant pieces are passed over. First the pieces on the board that lie in no home of their
// shape, in list order: the first one is advised even when no home is open for it. Then the pieces
// in the tray, in list order: the first with an open home. Nothing when there is no piece to advise.
std::optional<HintChoice> ChooseHint(std::span<const HintCandidate> pieces, std::span<const int> hintedIds,
                                     RedundantPieces redundant = RedundantPieces::Skipped);

}  // namespace hexfill
