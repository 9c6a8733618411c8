/*
 * Checks a level and returns its problems as lines of text, an empty list meaning none were found.
 * CheckLevel applies the size limits first, then parses the two strings separately, so that a
 * fault in one still lets the other be checked. The helpers append to one shared list, which makes
 * their order the order of the report. The solver runs only when the designed solution has shown a
 * fault, since that search is the costly step.
 */
#include "rules/level_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "rules/hex_grid.h"
#include "rules/layout_error.h"
#include "rules/layout_strings.h"
#include "rules/level_limits.h"
#include "rules/level_solver.h"
#include "rules/play_screen.h"

namespace hexfill {

namespace {

using CellSet = std::unordered_set<GridCoord, GridCoordHash>;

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

// A size in whole board units, rounded up so that "too large" never reads as equal.
std::string Units(float value) {
    return std::to_string(static_cast<long long>(std::ceil(value)));
}

void CheckPositions(const std::vector<PositionEntry>& positions, std::vector<std::string>& problems) {
    CellSet playable;
    // All playable cells are gathered before any stone is tested, so a stone is caught whether it
    // comes before or after its cell in the list.
    for (const PositionEntry& entry : positions)
        if (!entry.isStone) playable.insert(entry.coord);
    // A stone on a playable cell hides it, yet the cell still has to be covered.
    std::vector<GridCoord> covered;
    // Stones may repeat in the layout; this set keeps each covered cell to one mention.
    CellSet reported;
    for (const PositionEntry& entry : positions) {
        if (entry.isStone && playable.contains(entry.coord) && reported.insert(entry.coord).second)
            covered.push_back(entry.coord);
    }
    if (!covered.empty()) problems.push_back("stones stand on the playable cells " + CellList(covered));

    // With no entries there is no extent to measure. The missing cells are reported by
    // CheckSolution.
    if (positions.empty()) return;
    const BoardArea area = ComputeBoardArea(positions);
    if (!BoardFitsPlayScreen(area)) {
        const BoardSize extent = BoardExtent(area);
        const BoardSize room = PlayBoardRoom();
        problems.push_back("the board is " + Units(extent.width) + " x " + Units(extent.height) +
                           " board units; the play screen shows at most " + Units(room.width) + " x " +
                           Units(room.height));
    }
}

void CheckPieceShapes(const std::vector<PieceEntry>& pieces, std::vector<std::string>& problems) {
    // Redundant pieces count here as well, because the whole list is measured.
    if (pieces.size() > PIECE_COLOUR_COUNT) {
        problems.push_back("the level has " + std::to_string(pieces.size()) +
                           " pieces; the game has colours for " + std::to_string(PIECE_COLOUR_COUNT));
    }
    for (const PieceEntry& piece : pieces) {
        CellSet seen;
        std::vector<GridCoord> repeated;
        for (GridCoord c : piece.cells) {
            if (!seen.insert(c).second) repeated.push_back(c);
        }
        if (!repeated.empty())
            problems.push_back(PieceName(piece) + " lists the cells " + CellList(repeated) + " twice");

        // The cells must hang together: walk from the anchor through touching cells.
        CellSet reached{piece.cells.front()};
        std::vector<GridCoord> frontier{piece.cells.front()};
        while (!frontier.empty()) {
            const GridCoord at = frontier.back();
            frontier.pop_back();
            for (GridCoord next : GetNeighbours(at)) {
                // A cell is pushed only if it belongs to the piece and was not reached before, so
                // each cell is visited once and the walk ends.
                if (seen.contains(next) && reached.insert(next).second) frontier.push_back(next);
            }
        }
        // Both sets hold distinct cells, so a repeated cell does not look like a gap. For cells
        // (0,0), (0,1) and (5,5) the walk reaches 2 of 3, and (5,5) is reported as apart.
        if (reached.size() < seen.size()) {
            std::vector<GridCoord> apart;
            CellSet listed;
            for (GridCoord c : piece.cells) {
                if (!reached.contains(c) && listed.insert(c).second) apart.push_back(c);
            }
            problems.push_back("the cells of " + PieceName(piece) + " do not all touch: " + CellList(apart) +
                               " are apart from the anchor " + Cell(piece.cells.front()));
        }
    }
}

// Tests the designed solution as an exact cover: the pieces that are not redundant must cover each
// playable cell once and nothing else. Every fault adds a line, and CheckLevel reads the growth of
// the list as the sign that the design fails.
void CheckSolution(const std::vector<PositionEntry>& positions, const std::vector<PieceEntry>& pieces,
                   std::vector<std::string>& problems) {
    CellSet playable;
    CellSet stones;
    // A coordinate can land in both sets when a stone stands on a playable cell. The playable set
    // is asked first below, so covering such a cell is not a fault here.
    for (const PositionEntry& entry : positions) (entry.isStone ? stones : playable).insert(entry.coord);
    if (playable.empty()) problems.push_back("the board has no playable cell");

    std::unordered_map<GridCoord, int, GridCoordHash> coveredBy;
    for (const PieceEntry& piece : pieces) {
        if (piece.isRedundant) continue;
        CellSet own;
        for (GridCoord c : piece.cells) {
            if (!own.insert(c).second) continue;  // reported as a repeated cell
            if (!playable.contains(c)) {
                problems.push_back(PieceName(piece) + " covers " + Cell(c) + ", which is " +
                                   (stones.contains(c) ? "a stone" : "not a board cell"));
                // Cells off the board never enter coveredBy, so two pieces meeting there are each
                // reported as off the board but not as overlapping.
                continue;
            }
            // The first piece keeps the cell. If pieces 0, 1 and 2 all cover it, the lines name 0
            // and 1, then 0 and 2.
            const auto [it, inserted] = coveredBy.emplace(c, piece.id);
            if (!inserted) {
                problems.push_back("piece " + std::to_string(it->second) + " and " + PieceName(piece) +
                                   " both cover " + Cell(c));
            }
        }
    }
    std::vector<GridCoord> uncovered;
    // Walking the entries rather than the set gives the report the order of the layout string.
    for (const PositionEntry& entry : positions) {
        if (!entry.isStone && !coveredBy.contains(entry.coord)) uncovered.push_back(entry.coord);
    }
    if (!uncovered.empty()) problems.push_back("no piece covers the cells " + CellList(uncovered));
}

// Whether any choice of the pieces solves a board whose designed solution does not. The search is
// bounded, so that a hostile level cannot keep the check busy.
void CheckSolvable(const std::vector<PositionEntry>& positions, const std::vector<PieceEntry>& pieces,
                   const std::atomic<bool>* cancel, std::vector<std::string>& problems) {
    SolveOptions options;
    options.cancel = cancel;
    // One solution settles the question, so there is no need to look for more.
    options.limit = 1;
    options.maxNodes = CHECK_SEARCH_NODES;
    const LevelSolveResult solved = SolveLevel({positions, pieces}, options);
    // This must be tested before the solution count: a search that ran out of steps with nothing
    // found does not prove that no solution exists.
    if (solved.outOfNodes) {
        problems.push_back("no other way to solve the level was found within " +
                           std::to_string(CHECK_SEARCH_NODES) + " search steps");
    } else if (solved.solutions == 0) {
        problems.push_back(
            "the level has no solution: no choice of its pieces covers every playable cell "
            "exactly once");
    }
}

void CheckTray(const std::vector<PieceEntry>& pieces, std::vector<std::string>& problems) {
    // Each tray cell belongs to the first piece whose outline holds it. A later piece that reaches
    // such cells gets one line, naming the pieces those cells belong to: however many pieces share a
    // place, the report grows with the pieces, not with their pairs.
    std::unordered_map<GridCoord, int, GridCoordHash> owner;
    for (const PieceEntry& piece : pieces) {
        // The outline is the piece's shape with its anchor moved onto the tray place. MoveShape
        // corrects the rows when the move changes column parity; adding plain offsets would bend
        // the piece. Redundant pieces are included, as they take up tray room too.
        const std::vector<GridCoord> outline = MoveShape(piece.cells, piece.bottomPosition);
        std::vector<GridCoord> outside;
        std::vector<GridCoord> shared;
        std::vector<int> others;
        std::unordered_set<int> othersSeen;
        CellSet own;
        for (GridCoord c : outline) {
            if (!own.insert(c).second) continue;  // a repeated cell of the piece itself
            if (c.x < 0 || c.x >= TRAY_COLUMNS || c.y < 0 || c.y >= TRAY_ROWS) outside.push_back(c);
            // Cells outside the tray are claimed as well, so an overlap out there is still
            // reported. With pieces 0, 1 and 2 on one place, piece 0 owns the cells, and 1 and 2
            // each get one line naming 0.
            const auto [it, inserted] = owner.emplace(c, piece.id);
            if (!inserted) {
                shared.push_back(c);
                if (othersSeen.insert(it->second).second) others.push_back(it->second);
            }
        }
        if (!outside.empty()) {
            problems.push_back(PieceName(piece) + " at tray place " + Cell(piece.bottomPosition) +
                               " leaves the tray (columns 0.." + std::to_string(TRAY_COLUMNS - 1) +
                               ", rows 0.." + std::to_string(TRAY_ROWS - 1) + ") at " + CellList(outside));
        }
        if (!shared.empty()) {
            std::string names;
            for (std::size_t i = 0; i < others.size(); ++i) {
                // Owners 1, 4 and 7 come out as "1, 4 and 7": no separator before the first, " and
                // " before the last, a comma otherwise.
                names += (i == 0 ? "" : i + 1 == others.size() ? " and " : ", ") + std::to_string(others[i]);
            }
            problems.push_back("the tray outline of " + PieceName(piece) + " overlaps that of " +
                               (others.size() == 1 ? "piece " : "pieces ") + names + " at " +
                               CellList(shared));
        }
    }
}

}  // namespace

// The cancel flag reaches only the solver; the other checks run to their end regardless.
std::vector<std::string> CheckLevel(const GameLevel& level, const std::atomic<bool>* cancel) {
    // A level beyond the limits is not read any further: that is what the limits are for.
    try {
        CheckLevelSize(level);
    } catch (const LevelLimitError& error) {
        return {error.what()};
    }
    std::vector<std::string> problems;
    // An optional left empty marks a string that failed to parse, which differs from one that
    // parsed to an empty list.
    std::optional<std::vector<PositionEntry>> positions;
    std::optional<std::vector<PieceEntry>> pieces;
    try {
        positions = ParsePositions(level.positions);
    } catch (const LayoutFormatError& error) {
        problems.push_back(error.what());
    }
    try {
        pieces = ParsePieces(level.pieces);
        CheckPieceCells(*pieces);
    } catch (const LayoutFormatError& error) {
        problems.push_back(error.what());
    } catch (const LevelLimitError& error) {
        problems.push_back(error.what());
        // The pieces are already stored when CheckPieceCells throws, so falling through would run
        // the later checks on a list beyond the limits.
        return problems;
    }
    if (positions) CheckPositions(*positions, problems);
    if (pieces) CheckPieceShapes(*pieces, problems);
    if (positions && pieces) {
        // Only lines added by CheckSolution should start the search; earlier ones, such as a board
        // too large for the screen, say nothing about solvability.
        const std::size_t before = problems.size();
        CheckSolution(*positions, *pieces, problems);
        // A sound designed solution is a solution; only a faulty one leaves the question open.
        const bool hasCells = std::any_of(positions->begin(), positions->end(),
                                          [](const PositionEntry& entry) { return !entry.isStone; });
        // Without playable cells there is nothing to solve, and CheckSolution has already said so.
        if (problems.size() > before && hasCells) CheckSolvable(*positions, *pieces, cancel, problems);
    }
    // The tray does not depend on the board, so this runs even when the positions could not be
    // read.
    if (pieces) CheckTray(*pieces, problems);
    return problems;
}

}  // namespace hexfill
