#pragma once
// A board's pieces as the hint rules see them, so that the play board and the maker ask their hints
// of the same rules: each live piece in list order, described for the rules at the same index.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/engine/objects/handle.h"
#include "puzzle/piece.h"
#include "rules/hint_rules.h"

namespace hexfill {

class HintCandidates {
  public:
    // The live pieces of a board's list, in order.
    template <class P>
    static std::vector<Piece*> Live(const std::vector<engine::Handle<P>>& pieces) {
        std::vector<Piece*> live;
        live.reserve(pieces.size());
        for (const auto& h : pieces)
            if (P* p = h.get()) live.push_back(p);
        return live;
    }
    // The ids of the pieces that have a hint: each hint piece wears the id of the piece it advises.
    template <class P>
    static std::vector<int> HintedIds(const std::vector<engine::Handle<P>>& hintPieces) {
        std::vector<int> ids;
        for (const Piece* h : Live(hintPieces)) ids.push_back(h->id);
        return ids;
    }

    // `include` is added at the end when it is not one of `pieces`.
    explicit HintCandidates(std::vector<Piece*> pieces, Piece* include = nullptr);

    std::span<const HintCandidate> candidates() const { return candidates_; }
    Piece& piece(std::size_t index) const { return *pieces_[index]; }
    std::size_t IndexOf(const Piece* piece) const;
    // The sample first, then every other piece of its shape, in list order.
    std::vector<Piece*> FindSamePieces(const Piece* sample) const;

  private:
    std::vector<Piece*> pieces_;
    std::vector<HintCandidate> candidates_;
};

}  // namespace hexfill
