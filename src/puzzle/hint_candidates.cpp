/*
 * Describes each piece to the hint rules as a candidate and turns the indices they return back
 * into pieces. Both lists share one order, so neither may be changed alone. Status and board
 * anchor are read once, in the constructor, so a piece that moves later needs a new object.
 */
#include "puzzle/hint_candidates.h"

#include <algorithm>
#include <utility>

namespace hexfill {

HintCandidates::HintCandidates(std::vector<Piece*> pieces, Piece* include) : pieces_(std::move(pieces)) {
    if (include && std::find(pieces_.begin(), pieces_.end(), include) == pieces_.end())
        pieces_.push_back(include);
    candidates_.reserve(pieces_.size());
    for (const Piece* p : pieces_) {
        HintCandidate c;
        c.id = p->id;
        c.center = p->center;
        c.defaultPositions = p->defaultPositions;
        c.tilePositions = p->tilePositions;
        c.anchorCoord = p->anchorCoord();
        c.place = p->status == Piece::Status::OnBoard    ? HintPlace::OnBoard
                  : p->status == Piece::Status::OnBottom ? HintPlace::InTray
                                                         : HintPlace::Moving;
        // A piece with no board cells has no front element to read, so its anchor keeps its
        // initial value.
        if (!p->boardPositions.empty()) c.boardAnchor = p->boardPositions.front();
        c.isRedundant = p->isRedundant;
        candidates_.push_back(c);
    }
}

// A piece outside the list yields the list's size, which is no valid index.
std::size_t HintCandidates::IndexOf(const Piece* piece) const {
    return std::size_t(std::find(pieces_.begin(), pieces_.end(), piece) - pieces_.begin());
}

std::vector<Piece*> HintCandidates::FindSamePieces(const Piece* sample) const {
    std::vector<Piece*> out;
    for (std::size_t i : hexfill::FindSamePieces(candidates_, IndexOf(sample))) out.push_back(pieces_[i]);
    return out;
}

}  // namespace hexfill
