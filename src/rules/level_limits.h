#pragma once
// How big a level may be. The limits sit far above anything a designer makes (the largest planned
// worlds have about sixty cells and ten pieces) and exist so that a damaged or hostile level file is
// refused with a clear message before anything is built from it, instead of making the game or the
// level tool work for minutes or run out of memory. The game and the level tool share them.
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "rules/game_level.h"
#include "rules/layout_strings.h"

namespace hexfill {

// Bytes of a level file (its JSON text).
inline constexpr std::size_t MAX_LEVEL_FILE_BYTES = std::size_t{4} << 20;
// Characters of each layout string.
inline constexpr std::size_t MAX_LAYOUT_STRING_LENGTH = std::size_t{1} << 20;
// Entries of `positions`: playable cells and stones together.
inline constexpr std::size_t MAX_BOARD_CELLS = 2000;
// Entries of `pieces`.
inline constexpr std::size_t MAX_PIECES = 64;
// Cells of all pieces together (every piece cell becomes a tile, a shadow and a tray outline cell).
inline constexpr std::size_t MAX_PIECE_CELLS = 4000;
// Grid coordinates are floats: from 2^24 on, neighbouring whole numbers round to the same float, so
// a column or row must stay below this in magnitude.
inline constexpr int COORDINATE_LIMIT = 1 << 24;

// A level beyond one of the limits; the message says which limit and by how much.
class LevelLimitError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws LevelLimitError when a layout string is too long, or holds too many board cells or pieces.
// It only counts separators, so it is cheap and runs before any entry is read.
void CheckLevelSize(const GameLevel& level);

// Throws LevelLimitError when the pieces hold too many cells in all.
void CheckPieceCells(const std::vector<PieceEntry>& pieces);

// Both layout strings, read in full: what a board is built from. Throws LevelLimitError for a level
// beyond the limits (before reading its entries) and LayoutFormatError for the first faulty entry.
struct LevelLayout {
    std::vector<PositionEntry> positions;
    std::vector<PieceEntry> pieces;
};
LevelLayout ReadLevelLayout(const GameLevel& level);

}  // namespace hexfill
