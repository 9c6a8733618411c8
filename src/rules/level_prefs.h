#pragma once
// The saved placement of a level: where the anchor of every piece lying on the board is.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rules/grid_coord.h"

namespace hexfill {

struct PiecePrefs {
    std::int32_t id = 0;
    std::string boardPosition;  // the anchor's board cell in the "c,r" text form
    friend bool operator==(const PiecePrefs&, const PiecePrefs&) = default;
};

struct LevelPrefs {
    std::vector<PiecePrefs> piecesPrefs;
    friend bool operator==(const LevelPrefs&, const LevelPrefs&) = default;
};

// Stored placement text that is not the record's JSON form.
class LevelPrefsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// {"piecesPrefs":[{"id":0,"boardPosition":"4,1"}]}: no other keys, no white space, id before
// boardPosition.
std::string WriteLevelPrefs(const LevelPrefs& prefs);

// Reads the form above; an empty text is a new record with no placements. Keys may come in any order,
// but every object must have exactly its keys, each once, with the right types (an id that fits 32
// bits). Anything else throws LevelPrefsError.
LevelPrefs ReadLevelPrefs(std::string_view text);

// The anchor cell of entry `index` of the record. A malformed text throws LayoutFormatError naming
// "saved placement", the entry and its text.
GridCoord ReadBoardPosition(const LevelPrefs& prefs, std::size_t index);

}  // namespace hexfill
