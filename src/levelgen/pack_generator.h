#pragma once
// Making the level pack that ships: four worlds of levels that grow from a five-cell warm-up to
// boards of fifty cells with stones and redundant pieces. Each level is a pleasing board outline
// (board_shapes.h) with its stones, divided into pieces by the maker's random partition, kept only
// when the solver proves it (solvable; after the first world, with exactly one solution that no
// redundant piece takes part in), laid out in the tray, and graded by the solver's search effort and
// its size. Each world is written in the order of its grades, so that it grows steadily harder.
//
// The whole pack follows from one seed: the same seed gives the same files, byte for byte, on every
// machine (all randomness is SeededDraw and all geometry whole numbers).
#include <cstdint>
#include <string>
#include <vector>

#include "rules/game_level.h"
#include "rules/level_limits.h"

namespace hexfill {

inline constexpr int PACK_LEVELS_PER_WORLD = 60;
// The seed of the pack that ships.
inline constexpr std::uint64_t SHIPPED_PACK_SEED = 1;

// Piece sizes of generated levels: no single cells, and none so large that the tray runs out of room.
inline constexpr int PACK_PIECE_MIN_CELLS = 2;
inline constexpr int PACK_PIECE_MAX_CELLS = 7;
// And compact: no two cells of a piece more than this many steps apart.
inline constexpr int PACK_PIECE_MAX_DIAMETER = 3;

// What the levels of one world hold. Every value runs from its first level's to its last level's
// (before the levels are ordered by grade); cells are the playable ones, stones come on top.
struct WorldPlan {
    int worldId = 0;
    std::string worldNameTerm;
    int firstCells = 0, lastCells = 0;
    int firstPieces = 0, lastPieces = 0;  // the pieces the solution needs
    int firstStones = 0, lastStones = 0;
    // Levels with a redundant piece: none (0), about every third (3), or all (1); with `decoyPairs`
    // every third level of the world's second half has two, as long as the pieces stay within
    // maxPieces.
    int decoyEvery = 0;
    bool decoyPairs = false;
    int maxPieces = 0;     // pieces of a level, redundant ones included
    bool unique = false;   // exactly one solution, up to swaps of same-shaped pieces
    bool easeOut = false;  // the values rise fast over the first levels and slowly over the last
};

// The four shipped worlds, in catalogue order.
const std::vector<WorldPlan>& PackWorlds();

// How hard a level is, from three measures on logarithmic scales (16 steps to a doubling):
// - effort: the solver's search (its nodes when it counts up to two solutions), which grows with the
//   dead ends a level holds;
// - choice: the places each piece could lie on the board, multiplied over the pieces: what a player
//   faces before any reasoning (the product of the pieces' places plus one, as a logarithm);
// - size: the playable cells.
// value = 2 * effort + choice / 2 + 4 * cells. It is a whole number, so grades compare alike on every
// machine.
struct LevelGrade {
    std::uint64_t nodes = 0;
    int choice = 0;
    int cells = 0;
    int pieces = 0;
    int value = 0;
};
LevelGrade GradeLevel(const LevelLayout& layout);

struct GeneratedLevel {
    GameLevel level;
    std::string family;  // the board outline's figure
    int stones = 0;
    int decoys = 0;
    LevelGrade grade;
};

struct GeneratedWorld {
    WorldPlan plan;
    std::vector<GeneratedLevel> levels;  // in playing order: grades never fall
};

struct PackOptions {
    std::uint64_t seed = SHIPPED_PACK_SEED;
    int levelsPerWorld = PACK_LEVELS_PER_WORLD;  // fewer give a smaller pack on the same ramps
};

// Throws std::runtime_error when some level cannot be made (which no seed has done so far) or
// levelsPerWorld is outside 1..99.
std::vector<GeneratedWorld> GeneratePack(const PackOptions& options);

// A file of the pack, its path relative to the assets folder.
struct PackFile {
    std::string path;
    std::string text;
};
// Every level file ("levels/world_N/level_MM.json", MM from 01) and the catalogue ("catalogue.json")
// that lists them.
std::vector<PackFile> PackFiles(const std::vector<GeneratedWorld>& worlds);

}  // namespace hexfill
