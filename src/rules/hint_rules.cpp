/*
 * Picks the next hint by scanning the candidates twice, first the board and then the tray. Both
 * scans rest on the shape family from FindSamePieces, and HintHome searches that family for an
 * open home. No state is kept between calls, and results are indices into the caller's list, so
 * they hold only while its order stands.
 */
#include "rules/hint_rules.h"

#include <algorithm>

#include "rules/shape_rules.h"

namespace hexfill {
namespace {

bool IsHinted(const HintCandidate& p, std::span<const int> hintedIds) {
    return std::find(hintedIds.begin(), hintedIds.end(), p.id) != hintedIds.end();
}

bool Excluded(const HintCandidate& p, RedundantPieces redundant) {
    return p.isRedundant && redundant == RedundantPieces::Skipped;
}

// A home is filled when some piece of the family lies on the board with its anchor on the home's anchor.
bool HomeFilled(std::span<const HintCandidate> pieces, const std::vector<std::size_t>& family,
                GridCoord center) {
    return std::any_of(family.begin(), family.end(), [&](std::size_t i) {
        const HintCandidate& p = pieces[i];
        // An empty boardAnchor equals no cell, so such a piece fills no home.
        return p.place == HintPlace::OnBoard && p.boardAnchor == center;
    });
}

}  // namespace

std::vector<std::size_t> FindSamePieces(std::span<const HintCandidate> pieces, std::size_t sample) {
    const HintCandidate& s = pieces[sample];
    // The sample enters untested, so the family is never empty and its own home is tried first.
    std::vector<std::size_t> family{sample};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i == sample) continue;
        if (IsSameShape(pieces[i].tilePositions, pieces[i].anchorCoord, s.center, s.defaultPositions))
            family.push_back(i);
    }
    return family;
}

std::optional<std::size_t> HintHome(std::span<const HintCandidate> pieces, std::size_t piece,
                                    RedundantPieces redundant) {
    const std::vector<std::size_t> family = FindSamePieces(pieces, piece);
    for (std::size_t s : family) {
        // If pieces 0 and 1 share a shape and 0 lies on 1's home, a hint for 1 skips that home and
        // shows 0's.
        if (Excluded(pieces[s], redundant) || HomeFilled(pieces, family, pieces[s].center)) continue;
        return s;
    }
    return std::nullopt;
}

std::optional<HintChoice> ChooseHint(std::span<const HintCandidate> pieces, std::span<const int> hintedIds,
                                     RedundantPieces redundant) {
    auto open = [&](const HintCandidate& p, HintPlace place) {
        return p.place == place && !Excluded(p, redundant) && !IsHinted(p, hintedIds);
    };
    // Pieces misplaced on the board are advised before pieces waiting in the tray.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const HintCandidate& p = pieces[i];
        if (!open(p, HintPlace::OnBoard)) continue;
        // Without a recorded anchor the piece counts as lying at its own home, so it is not
        // advised.
        const GridCoord at = p.boardAnchor.value_or(p.center);
        const std::vector<std::size_t> family = FindSamePieces(pieces, i);
        // Homes of redundant family members count here too, even when redundant pieces are
        // skipped.
        const bool inAHome =
            std::any_of(family.begin(), family.end(), [&](std::size_t q) { return pieces[q].center == at; });
        if (!inAHome) return HintChoice{i, HintHome(pieces, i, redundant)};
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!open(pieces[i], HintPlace::InTray)) continue;
        if (const std::optional<std::size_t> home = HintHome(pieces, i, redundant))
            return HintChoice{i, home};
    }
    return std::nullopt;
}

}  // namespace hexfill
