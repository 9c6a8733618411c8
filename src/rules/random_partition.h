#pragma once
// Dividing a drawn board into random pieces, as the level maker's random control and the level tool
// do: seed cells drawn at random, pieces grown from them one cell a pass, then a first tray place for
// each. The random draws come from outside, so a fixed list of draws gives a fixed level.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/grid_coord.h"

namespace hexfill {

// Draws a whole number k with 0 <= k < count, uniformly; count is at least 1.
using DrawIndex = std::function<int(int count)>;

// Divides `cells` (the switched-on cells, in slot order) into `pieceCount` pieces:
// - seeds: pieceCount times, draw one of the cells still free and start a piece with it;
// - growth: in passes, every growing piece in seed order takes one free cell touching it, drawn from
//   its candidates (each neighbour of each of its cells, in cell order and neighbour order, once per
//   cell it touches, so a cell touching more of the piece is likelier); a piece with no candidate
//   stops growing; the passes end when no piece grows or no cell is free;
// - each piece's cells are then ordered by column, then row (a stable sort), so its anchor is its
//   leftmost, lowest cell.
// Cells that no seed can reach (a separate group of cells without a seed) end in no piece.
// A pieceCount of 0 or less gives no pieces; more pieces than cells gives nothing at all (the seeds
// cannot be drawn). Throws std::out_of_range when `draw` answers outside its range.
std::optional<std::vector<std::vector<GridCoord>>> RandomPartition(std::span<const GridCoord> cells,
                                                                   int pieceCount, const DrawIndex& draw);

// The first tray place of each of `count` generated pieces, in piece order: one row of places spread
// over the tray for up to 8 pieces, two rows (rows 1 and 4, alternating) for 9 to 17, and every piece
// at (1,2) from 18 on.
std::vector<GridCoord> GeneratedTrayPlaces(std::size_t count);

// The `pieces` text of generated pieces: each piece's cells, its tray place, "|". No piece is
// redundant. No pieces give empty text.
std::string WriteGeneratedPieces(const std::vector<std::vector<GridCoord>>& pieces);

// The cells of `cells` that none of `pieces` holds, in the order of `cells`.
std::vector<GridCoord> CellsInNoPiece(std::span<const GridCoord> cells,
                                      const std::vector<std::vector<GridCoord>>& pieces);

// A random source that gives the same draws for the same seed on every machine and library (the
// standard distributions do not), so a designer can name a seed and get the same level again.
class SeededDraw {
  public:
    explicit SeededDraw(std::uint64_t seed) : state_(seed) {}
    int operator()(int count);

  private:
    std::uint64_t Next();
    std::uint64_t state_;
};

}  // namespace hexfill
