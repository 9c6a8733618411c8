#include "rules/level_check.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "rules/hex_grid.h"
#include "rules/layout_error.h"
#include "rules/layout_strings.h"

namespace hexfill {

namespace {

std::string Cell(GridCoord c) {
    return "(" + ConvertToString(c) + ")";
}

std::string CellList(const std::vector<GridCoord>& cells) {
    std::string text;
    for (GridCoord c : cells) text += (text.empty() ? "" : " ") + Cell(c);
    return text;
}

std::string PieceName(const PieceEntry& piece) {
    return "piece " + std::to_string(piece.id);
}

void CheckDuplicateCells(const std::vector<PieceEntry>& pieces, std::vector<std::string>& problems) {
    for (const PieceEntry& piece : pieces) {
        std::unordered_set<GridCoord, GridCoordHash> seen;
        std::vector<GridCoord> repeated;
        for (GridCoord c : piece.cells) {
            if (!seen.insert(c).second) repeated.push_back(c);
        }
        if (!repeated.empty())
            problems.push_back(PieceName(piece) + " lists the cells " + CellList(repeated) + " twice");
    }
}

void CheckSolution(const std::vector<PositionEntry>& positions, const std::vector<PieceEntry>& pieces,
                   std::vector<std::string>& problems) {
    std::unordered_set<GridCoord, GridCoordHash> playable;
    std::unordered_set<GridCoord, GridCoordHash> stones;
    for (const PositionEntry& entry : positions) (entry.isStone ? stones : playable).insert(entry.coord);
    if (playable.empty()) problems.push_back("the board has no playable cell");

    std::unordered_map<GridCoord, int, GridCoordHash> coveredBy;
    for (const PieceEntry& piece : pieces) {
        if (piece.isRedundant) continue;
        std::unordered_set<GridCoord, GridCoordHash> own;
        for (GridCoord c : piece.cells) {
            if (!own.insert(c).second) continue;  // reported as a repeated cell
            if (!playable.contains(c)) {
                problems.push_back(PieceName(piece) + " covers " + Cell(c) + ", which is " +
                                   (stones.contains(c) ? "a stone" : "not a board cell"));
                continue;
            }
            const auto [it, inserted] = coveredBy.emplace(c, piece.id);
            if (!inserted) {
                problems.push_back("piece " + std::to_string(it->second) + " and " + PieceName(piece) +
                                   " both cover " + Cell(c));
            }
        }
    }
    std::vector<GridCoord> uncovered;
    for (const PositionEntry& entry : positions) {
        if (!entry.isStone && !coveredBy.contains(entry.coord)) uncovered.push_back(entry.coord);
    }
    if (!uncovered.empty()) problems.push_back("no piece covers the cells " + CellList(uncovered));
}

void CheckTray(const std::vector<PieceEntry>& pieces, std::vector<std::string>& problems) {
    std::vector<std::vector<GridCoord>> outlines;
    for (const PieceEntry& piece : pieces) {
        outlines.push_back(MoveShape(piece.cells, piece.bottomPosition));
        std::vector<GridCoord> outside;
        for (GridCoord c : outlines.back()) {
            if (c.x < 0 || c.x >= TRAY_COLUMNS || c.y < 0 || c.y >= TRAY_ROWS) outside.push_back(c);
        }
        if (!outside.empty()) {
            problems.push_back(PieceName(piece) + " at tray place " + Cell(piece.bottomPosition) +
                               " leaves the tray (columns 0.." + std::to_string(TRAY_COLUMNS - 1) +
                               ", rows 0.." + std::to_string(TRAY_ROWS - 1) + ") at " + CellList(outside));
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::unordered_set<GridCoord, GridCoordHash> mine(outlines[i].begin(), outlines[i].end());
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            std::vector<GridCoord> shared;
            std::unordered_set<GridCoord, GridCoordHash> reported;
            for (GridCoord c : outlines[j]) {
                if (mine.contains(c) && reported.insert(c).second) shared.push_back(c);
            }
            if (!shared.empty()) {
                problems.push_back("the tray outlines of " + PieceName(pieces[i]) + " and " +
                                   PieceName(pieces[j]) + " overlap at " + CellList(shared));
            }
        }
    }
}

}  // namespace

std::vector<std::string> CheckLevel(const GameLevel& level) {
    std::vector<std::string> problems;
    std::optional<std::vector<PositionEntry>> positions;
    std::optional<std::vector<PieceEntry>> pieces;
    try {
        positions = ParsePositions(level.positions);
    } catch (const LayoutFormatError& error) {
        problems.push_back(error.what());
    }
    try {
        pieces = ParsePieces(level.pieces);
    } catch (const LayoutFormatError& error) {
        problems.push_back(error.what());
    }
    if (pieces) CheckDuplicateCells(*pieces, problems);
    if (positions && pieces) CheckSolution(*positions, *pieces, problems);
    if (pieces) CheckTray(*pieces, problems);
    return problems;
}

}  // namespace hexfill
