/*
 * Turns the two layout strings into entry lists and back. Reading splits a string at '|', hands
 * each entry with its number to a single-entry parser, and stops at the first fault with an
 * exception. Coordinates go through one helper that adds the entry to the error. Writing ends each
 * entry with '|', and the reader ignores the empty item this leaves at the end.
 */
#include "rules/layout_strings.h"

#include <unordered_map>

#include "rules/layout_error.h"

namespace hexfill {

namespace {

constexpr char ENTRY_SEPARATOR = '|';
constexpr char PART_SEPARATOR = '-';
constexpr const char* REDUNDANT_MARK = "r";

GridCoord ReadCoordinate(std::string_view text, const char* source, std::size_t index,
                         std::string_view entry) {
    try {
        return ConvertToVector2(text);
    } catch (const LayoutFormatError& error) {
        // The converter sees only the coordinate text, so the list name, number and whole entry
        // are added here.
        throw error.InEntry(source, index, std::string(entry));
    }
}

}  // namespace

PositionEntry ParsePositionEntry(std::string_view entry, std::size_t index) {
    PositionEntry result;
    result.coord = ReadCoordinate(entry, "positions", index, entry);
    // Anything beyond column and row, even one empty field, marks a stone.
    const std::size_t firstComma = entry.find(',');
    // In "3,4" the search after the first comma finds nothing, so the cell is playable; "3,4," has
    // a second comma and is a stone.
    result.isStone = entry.find(',', firstComma + 1) != std::string_view::npos;
    return result;
}

std::vector<PositionEntry> ParsePositions(std::string_view positions) {
    std::vector<PositionEntry> result;
    std::unordered_map<GridCoord, std::size_t, GridCoordHash> playable;
    const std::vector<std::string> entries = BuildListFromString(positions, ENTRY_SEPARATOR);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PositionEntry entry = ParsePositionEntry(entries[i], i);
        if (!entry.isStone) {
            // On a repeat, emplace leaves the stored index alone, so the message can name the
            // earlier entry.
            const auto [it, inserted] = playable.emplace(entry.coord, i);
            if (!inserted) {
                throw LayoutFormatError("positions", i, entries[i],
                                        "playable cell " + ConvertToString(entry.coord) + " repeats entry " +
                                            std::to_string(it->second));
            }
        }
        result.push_back(entry);
    }
    return result;
}

PieceEntry ParsePieceEntry(std::string_view entry, int id) {
    const std::size_t index = static_cast<std::size_t>(id);
    std::vector<std::string> parts = BuildListFromString(entry, PART_SEPARATOR);
    PieceEntry result;
    result.id = id;
    // Only the very last part can be the mark; anywhere else an "r" is just a bad coordinate.
    if (!parts.empty() && parts.back() == REDUNDANT_MARK) {
        result.isRedundant = true;
        parts.pop_back();
    }
    // Tested after the mark is gone: "0,0-r" has one part left and is refused.
    if (parts.size() < 2) {
        throw LayoutFormatError("pieces", index, std::string(entry),
                                "a piece needs at least one cell and a tray place");
    }
    // The last remaining part is the tray place: "0,0-1,0-5,2-r" gives the cells 0,0 and 1,0, the
    // place 5,2 and a redundant piece.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        result.cells.push_back(ReadCoordinate(parts[i], "pieces", index, entry));
    }
    result.bottomPosition = ReadCoordinate(parts.back(), "pieces", index, entry);
    return result;
}

std::vector<PieceEntry> ParsePieces(std::string_view pieces) {
    std::vector<PieceEntry> result;
    const std::vector<std::string> entries = BuildListFromString(pieces, ENTRY_SEPARATOR);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The id is the index in the split list, so reordering the entries renumbers the pieces.
        result.push_back(ParsePieceEntry(entries[i], static_cast<int>(i)));
    }
    return result;
}

std::string WritePositions(const std::vector<GridCoord>& cells) {
    std::string text;
    for (GridCoord cell : cells) text += ConvertToString(cell) + ENTRY_SEPARATOR;
    return text;
}

std::string WritePositionEntries(const std::vector<PositionEntry>& entries) {
    std::string text;
    for (const PositionEntry& entry : entries) {
        text += ConvertToString(entry.coord);
        if (entry.isStone) text += ",s";
        text += ENTRY_SEPARATOR;
    }
    return text;
}

std::string WritePieceText(const std::vector<GridCoord>& cells) {
    std::string text;
    for (GridCoord cell : cells) text += ConvertToString(cell) + PART_SEPARATOR;
    return text;
}

std::string WritePieceEntry(const std::vector<GridCoord>& cells, GridCoord bottomPosition, bool isRedundant) {
    // The cell text already ends in '-', which joins the last cell to the tray place.
    std::string text = WritePieceText(cells) + ConvertToString(bottomPosition);
    // The separator is made a string first, because adding a char to a const char* would move the
    // pointer instead of joining text.
    if (isRedundant) text += std::string(1, PART_SEPARATOR) + REDUNDANT_MARK;
    return text + ENTRY_SEPARATOR;
}

std::string WritePieces(const std::vector<PieceEntry>& pieces) {
    std::string text;
    for (const PieceEntry& piece : pieces)
        text += WritePieceEntry(piece.cells, piece.bottomPosition, piece.isRedundant);
    return text;
}

}  // namespace hexfill
