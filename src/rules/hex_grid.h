#pragma once
// Geometry of the grid of flat-topped hexagons shared by the board, the tray and every piece.
#include <array>
#include <span>
#include <vector>

#include "platform/engine/values/math.h"
#include "rules/grid_coord.h"
#include "rules/layout_strings.h"

namespace hexfill {

// Cell size in board units. HEIGHT is the value the art was drawn to, not 42 * sqrt(3).
inline constexpr float EDGE_SIZE = 42.0f;
inline constexpr float WIDTH = 84.0f;
inline constexpr float HEIGHT = 72.744f;
// Everything in the tray is drawn at this fraction of board size.
inline constexpr float TRAY_SCALE = 0.53f;

// Centre of a cell in board units. Columns are 63 apart, column 0 is centred one edge from the left,
// and odd columns (by two's complement parity, so -1 is odd) stand half a cell higher.
engine::Vec3 GetLocalPosition(int col, int row);
// The same for a coordinate, each part first truncated towards zero.
engine::Vec3 GetLocalPosition(GridCoord position);

// Each cell minus the first one: a piece's offsets from its anchor, in cell order.
std::vector<GridCoord> GetTilePositions(std::span<const GridCoord> cells);

// Moves a shape given by its offsets and its own anchor cell so that its anchor lands on
// centerPosition, keeping the shape: when the move crosses between column parities, cells in columns
// of the other parity than the anchor shift their row by one. The first result is centerPosition.
std::vector<GridCoord> GetMatchPositions(std::span<const GridCoord> tilePositions, GridCoord anchorCoord,
                                         GridCoord centerPosition);
// The same for a shape given by its cells, the first being its anchor.
std::vector<GridCoord> MoveShape(std::span<const GridCoord> cells, GridCoord centerPosition);

// The six cells touching a cell: above, below, then the two left and the two right ones.
std::array<GridCoord, 6> GetNeighbours(GridCoord cell);
bool AreNeighbours(GridCoord a, GridCoord b);

// The board area around a set of cells (stones included), in board units.
struct BoardArea {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    float regionWidth = 0;
    float regionHeight = 0;
    // How far the board moves so that the cells are centred where it stood.
    engine::Vec3 Offset() const { return {-regionWidth / 2, -regionHeight / 2, 0}; }
};

// Bounds of the cells' centres and the size of the area: the hexagons' extent plus, on the far side,
// the margin their lower left edges keep from the origin. No cells give an empty area.
BoardArea ComputeBoardArea(std::span<const engine::Vec3> localPositions);
BoardArea ComputeBoardArea(std::span<const PositionEntry> entries);

}  // namespace hexfill
