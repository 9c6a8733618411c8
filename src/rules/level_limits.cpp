/*
 * Enforces the size limits on a level, in an order that keeps the work bounded. String lengths
 * come first, then entries are counted by a scan that stores nothing, and only then does
 * ReadLevelLayout parse. The total of piece cells is tested last because it needs the parsed
 * pieces.
 */
#include "rules/level_limits.h"

#include <string>
#include <string_view>

namespace hexfill {

namespace {

// The number of non-empty items between separators, as BuildListFromString would give them.
std::size_t CountItems(std::string_view text, char separator) {
    std::size_t count = 0;
    bool inItem = false;
    for (char c : text) {
        // A separator only ends an item and the next other character starts the count, so "||a|b|"
        // gives 2.
        if (c == separator) {
            inItem = false;
        } else if (!inItem) {
            inItem = true;
            ++count;
        }
    }
    return count;
}

void CheckLength(std::string_view text, const char* name) {
    if (text.size() > MAX_LAYOUT_STRING_LENGTH) {
        throw LevelLimitError("the layout string \"" + std::string(name) + "\" is " +
                              std::to_string(text.size()) + " characters long; at most " +
                              std::to_string(MAX_LAYOUT_STRING_LENGTH) + " are allowed");
    }
}

}  // namespace

void CheckLevelSize(const GameLevel& level) {
    CheckLength(level.positions, "positions");
    CheckLength(level.pieces, "pieces");
    // Stones count towards this limit as well as playable cells.
    const std::size_t cells = CountItems(level.positions, '|');
    if (cells > MAX_BOARD_CELLS) {
        throw LevelLimitError("the board has " + std::to_string(cells) + " cells and stones; at most " +
                              std::to_string(MAX_BOARD_CELLS) + " are allowed");
    }
    const std::size_t pieces = CountItems(level.pieces, '|');
    if (pieces > MAX_PIECES) {
        throw LevelLimitError("the level has " + std::to_string(pieces) + " pieces; at most " +
                              std::to_string(MAX_PIECES) + " are allowed");
    }
}

void CheckPieceCells(const std::vector<PieceEntry>& pieces) {
    std::size_t cells = 0;
    // The limit is on the sum over all pieces, so a single long piece can use it up.
    for (const PieceEntry& piece : pieces) cells += piece.cells.size();
    if (cells > MAX_PIECE_CELLS) {
        throw LevelLimitError("the pieces have " + std::to_string(cells) + " cells in all; at most " +
                              std::to_string(MAX_PIECE_CELLS) + " are allowed");
    }
}

// Besides LevelLimitError, a LayoutFormatError from either parser passes through to the caller,
// and no partial layout is returned.
LevelLayout ReadLevelLayout(const GameLevel& level) {
    CheckLevelSize(level);
    LevelLayout layout;
    layout.positions = ParsePositions(level.positions);
    layout.pieces = ParsePieces(level.pieces);
    CheckPieceCells(layout.pieces);
    return layout;
}

}  // namespace hexfill
