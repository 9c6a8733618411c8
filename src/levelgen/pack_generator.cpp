#include "levelgen/pack_generator.h"

#include <algorithm>
#include <bit>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>

#include "levelgen/board_bitmap.h"
#include "levelgen/board_shapes.h"
#include "rules/hex_grid.h"
#include "rules/layout_strings.h"
#include "rules/level_check.h"
#include "rules/level_solver.h"
#include "rules/random_partition.h"
#include "rules/shape_rules.h"
#include "rules/tray_layout.h"

namespace hexfill {

namespace {

// Tries per level before giving up; in practice a few dozen are enough. From half of them on, a
// tray whose outlines touch is taken too.
constexpr int MAX_ATTEMPTS = 4000;
// Tries that take the figure the world has used least; after them, any figure.
constexpr int EVEN_FIGURE_ATTEMPTS = 100;
// The solver's bound while proving a candidate: far beyond what the pack's sizes need.
constexpr std::uint64_t PROOF_NODES = 2'000'000;
// Redundant pieces have three to five cells: big enough to look like a real piece.
constexpr int DECOY_MIN_CELLS = 3;
constexpr int DECOY_MAX_CELLS = 5;
// A board outline is not used again while it is among the last few of its world.
constexpr std::size_t RECENT_FAMILIES = 4;

std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Every level draws from a source of its own, so that each follows from the seed, its world and
// its place alone.
std::uint64_t LevelSeed(std::uint64_t seed, int worldId, int slot) {
    return Mix(Mix(seed + 0x9e3779b97f4a7c15ULL) ^ (static_cast<std::uint64_t>(worldId) << 32) ^
               static_cast<std::uint64_t>(slot));
}

class Random {
  public:
    explicit Random(std::uint64_t seed) : draw_(seed) {}
    int Below(int count) { return draw_(count); }
    int Between(int low, int high) { return low + draw_(high - low + 1); }
    DrawIndex AsDrawIndex() {
        return [this](int count) { return draw_(count); };
    }

  private:
    SeededDraw draw_;
};

// The value for level `slot` of `count` on a ramp from `first` to `last`, rounded to the nearest.
int Ramp(int first, int last, int slot, int count) {
    if (count <= 1) return first;
    return first + (2 * (last - first) * slot + (count - 1)) / (2 * (count - 1));
}

// The same on a ramp that rises fast at first and slowly at the end (1 - (1 - t)^2): the smallest
// boards have few outlines on the grid, so a world that starts tiny passes them quickly.
int EaseOutRamp(int first, int last, int slot, int count) {
    if (count <= 1) return first;
    const long long n = count - 1;
    const long long rest = n - slot;
    const long long rise = n * n - rest * rest;  // (1 - (1 - t)^2) * n^2
    return first + static_cast<int>((2 * (last - first) * rise + n * n) / (2 * n * n));
}

// 16 * log2(x) for x >= 1, from the position of the leading bit and the four bits after it.
int Log2x16(std::uint64_t x) {
    const int lead = std::bit_width(x) - 1;
    const std::uint64_t fraction = lead >= 4 ? (x >> (lead - 4)) & 15 : (x << (4 - lead)) & 15;
    return 16 * lead + static_cast<int>(fraction);
}

struct Library {
    std::vector<BoardShape> shapes;
    // Per cell count, the boards of each figure (indices into shapes, in order), the figures by name:
    // a level picks among them on every try.
    struct Figure {
        std::string family;
        std::vector<std::size_t> boards;
    };
    std::map<int, std::vector<Figure>> byCells;
};

// What the levels made so far in a world rule out for the next one.
struct WorldState {
    std::vector<std::string> recentFamilies;
    std::map<std::string, int> familyUses;
    std::set<std::size_t> usedBoards;
};

std::optional<std::size_t> PickBoard(const Library& library, int cells, Random& rng, const WorldState& state,
                                     bool evenFigures) {
    const auto it = library.byCells.find(cells);
    if (it == library.byCells.end()) return std::nullopt;
    const std::vector<Library::Figure>& figures = it->second;
    // Fresh outlines of figures not seen lately first; then any fresh one; then any at all. Of the
    // figures left, one that the world has used least so far (while `evenFigures`; a figure may not
    // suit the level at all), so that the world shows them all rather than the figures with the
    // most sizes on the grid.
    for (int pass = 0; pass < 3; ++pass) {
        auto allowed = [&](std::size_t board) { return pass >= 2 || !state.usedBoards.contains(board); };
        auto inPlay = [&](const Library::Figure& figure) {
            if (pass < 1 && std::find(state.recentFamilies.begin(), state.recentFamilies.end(),
                                      figure.family) != state.recentFamilies.end())
                return false;
            return std::any_of(figure.boards.begin(), figure.boards.end(), allowed);
        };
        auto uses = [&](const Library::Figure& figure) {
            const auto used = state.familyUses.find(figure.family);
            return !evenFigures || used == state.familyUses.end() ? 0 : used->second;
        };
        int fewest = -1;
        int least = 0;
        for (const Library::Figure& figure : figures) {
            if (!inPlay(figure)) continue;
            const int n = uses(figure);
            if (fewest < 0 || n < fewest) {
                fewest = n;
                least = 0;
            }
            least += n == fewest ? 1 : 0;
        }
        if (fewest < 0) continue;
        int pick = rng.Below(least);
        for (const Library::Figure& figure : figures) {
            if (!inPlay(figure) || uses(figure) != fewest || pick-- > 0) continue;
            int board = rng.Below(
                static_cast<int>(std::count_if(figure.boards.begin(), figure.boards.end(), allowed)));
            for (std::size_t i : figure.boards)
                if (allowed(i) && board-- == 0) return i;
        }
    }
    return std::nullopt;
}

// Stones inside the board (all their neighbours on it, or on narrow boards such as letters all but
// one), none touching another, leaving the playable cells in one group without thin arms. On a
// mirror-symmetric board they come in mirror pairs (or on the mirror line), so the board stays
// symmetric.
std::optional<std::vector<GridCoord>> PlaceStones(const BoardShape& board, int count, Random& rng) {
    if (count == 0) return std::vector<GridCoord>{};
    // Library boards lie in the box, so a flat map holds them; it answers the thousands of tries
    // below at once.
    if (!BoardBitmap::Fits(board.cells)) return std::nullopt;
    const BoardBitmap cells(board.cells);
    std::vector<std::vector<GridCoord>> orbits;
    for (int inner = 6; inner >= 5 && static_cast<int>(orbits.size()) < count; --inner) {
        orbits.clear();
        for (GridCoord c : board.cells) {
            if (cells.HeldAround(c) < inner) continue;
            if (!board.mirrorAxis2) {
                orbits.push_back({c});
                continue;
            }
            const GridCoord m = MirrorCell(c, *board.mirrorAxis2);
            if (m == c) orbits.push_back({c});
            if (c.x < m.x) orbits.push_back({c, m});
        }
    }
    // The orbits not drawn yet, by index: the tries below draw from them without copying cells.
    std::vector<std::size_t> open;
    std::vector<GridCoord> stones;
    for (int attempt = 0; attempt < 30; ++attempt) {
        open.resize(orbits.size());
        for (std::size_t i = 0; i < open.size(); ++i) open[i] = i;
        stones.clear();
        while (static_cast<int>(stones.size()) < count && !open.empty()) {
            const auto k = static_cast<std::size_t>(rng.Below(static_cast<int>(open.size())));
            const std::vector<GridCoord>& orbit = orbits[open[k]];
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
            if (static_cast<int>(stones.size() + orbit.size()) > count) continue;
            const bool apart = std::none_of(orbit.begin(), orbit.end(), [&](GridCoord c) {
                return std::any_of(stones.begin(), stones.end(),
                                   [&](GridCoord s) { return AreNeighbours(c, s); }) ||
                       (orbit.size() == 2 && AreNeighbours(orbit[0], orbit[1]));
            });
            if (apart) stones.insert(stones.end(), orbit.begin(), orbit.end());
        }
        if (static_cast<int>(stones.size()) != count) continue;
        BoardBitmap playable = cells;
        for (GridCoord stone : stones) playable.Remove(stone);
        if (playable.IsOneGroup() && !playable.HasThinArm()) {
            SortSlotOrder(stones);
            return stones;
        }
    }
    return std::nullopt;
}

// Pieces of two to seven cells, each compact (no two of its cells more than PIECE_MAX_DIAMETER
// steps apart: no snakes, which look like arms of the board and are tiresome to place); beyond the
// first world also at most one of two cells and no piece more than four cells larger than another,
// so that the pieces look alike in weight.
bool GoodPieces(const std::vector<std::vector<GridCoord>>& pieces, bool strict) {
    int smallest = PACK_PIECE_MAX_CELLS;
    int largest = 0;
    int pairs = 0;
    for (const auto& piece : pieces) {
        const int size = static_cast<int>(piece.size());
        if (size < PACK_PIECE_MIN_CELLS || size > PACK_PIECE_MAX_CELLS) return false;
        if (Diameter(piece) > PACK_PIECE_MAX_DIAMETER) return false;
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
        pairs += size == 2;
    }
    return !strict || (pairs <= 1 && largest - smallest <= 4);
}

int DecoysFor(const WorldPlan& plan, int slot, int count, int pieces) {
    int decoys = 0;
    if (plan.decoyEvery == 1) decoys = 1;
    if (plan.decoyEvery == 3) decoys = slot % 3 == 1 ? 1 : 0;
    if (plan.decoyPairs && slot >= count / 2 && slot % 3 == 2) decoys = 2;
    return std::max(0, std::min(decoys, plan.maxPieces - pieces));
}

// Whether the solver proves the level: solvable, and with `unique` exactly one solution in which no
// redundant piece (nor one of its shape) lies.
bool Proven(const LevelLayout& layout, bool unique) {
    SolveOptions options;
    options.limit = 2;
    options.maxNodes = PROOF_NODES;
    const LevelSolveResult solved = SolveLevel(layout, options);
    if (solved.outOfNodes) return false;
    return unique ? solved.Unique() && !solved.decoyUsed : solved.solutions >= 1;
}

// A redundant piece beside the board, where the maker's designer would draw it: of a shape that no
// other piece has, and that fits on the board in at least two places, so that it tempts.
std::optional<std::vector<GridCoord>> MakeDecoy(const std::vector<PieceEntry>& pieces,
                                                const BoardBitmap& playable,
                                                const std::vector<GridCoord>& playableOrder, int column,
                                                Random& rng) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        const int size = rng.Between(DECOY_MIN_CELLS, DECOY_MAX_CELLS);
        std::vector<GridCoord> cells = {{static_cast<float>(column), 3}};
        while (static_cast<int>(cells.size()) < size) {
            std::vector<GridCoord> candidates;
            for (GridCoord c : cells)
                for (GridCoord n : GetNeighbours(c))
                    if (n.x >= static_cast<float>(column) && n.y >= 0 &&
                        std::find(cells.begin(), cells.end(), n) == cells.end())
                        candidates.push_back(n);
            cells.push_back(
                candidates[static_cast<std::size_t>(rng.Below(static_cast<int>(candidates.size())))]);
        }
        SortSlotOrder(cells);
        if (std::any_of(pieces.begin(), pieces.end(),
                        [&](const PieceEntry& p) { return IsSameShape(cells, p.cells); }))
            continue;
        int places = 0;
        for (GridCoord anchor : playableOrder) {
            const std::vector<GridCoord> moved = MoveShape(cells, anchor);
            places +=
                std::all_of(moved.begin(), moved.end(), [&](GridCoord c) { return playable.Contains(c); });
        }
        if (places >= 2) return cells;
    }
    return std::nullopt;
}

std::optional<GeneratedLevel> TryLevel(const WorldPlan& plan, int slot, int count, const Library& library,
                                       const WorldState& state, Random& rng, int attempt,
                                       std::size_t& boardIndex) {
    const bool acceptTouching = attempt >= MAX_ATTEMPTS / 2;
    auto ramp = [&](int first, int last) {
        return plan.easeOut ? EaseOutRamp(first, last, slot, count) : Ramp(first, last, slot, count);
    };
    const int cells = std::clamp(ramp(plan.firstCells, plan.lastCells) + rng.Between(-1, 1), plan.firstCells,
                                 plan.lastCells);
    const int stoneCount = std::clamp(ramp(plan.firstStones, plan.lastStones) + rng.Between(-1, 1),
                                      plan.firstStones, plan.lastStones);
    const int pieceCount = ramp(plan.firstPieces, plan.lastPieces);
    const int decoyCount = DecoysFor(plan, slot, count, pieceCount);

    const std::optional<std::size_t> picked =
        PickBoard(library, cells + stoneCount, rng, state, attempt < EVEN_FIGURE_ATTEMPTS);
    if (!picked) return std::nullopt;
    const BoardShape& board = library.shapes[*picked];
    const std::optional<std::vector<GridCoord>> stones = PlaceStones(board, stoneCount, rng);
    if (!stones) return std::nullopt;

    std::vector<PositionEntry> positions;
    std::vector<GridCoord> playable;
    for (GridCoord c : board.cells) {
        const bool stone = std::find(stones->begin(), stones->end(), c) != stones->end();
        positions.push_back({c, stone});
        if (!stone) playable.push_back(c);
    }
    const auto parts = RandomPartition(playable, pieceCount, rng.AsDrawIndex());
    if (!parts || !GoodPieces(*parts, plan.unique)) return std::nullopt;
    // The pieces are drawn from the playable cells, each cell at most once: they hold them all
    // when their sizes add up to them.
    std::size_t held = 0;
    for (const auto& part : *parts) held += part.size();
    if (held != playable.size()) return std::nullopt;

    LevelLayout layout;
    layout.positions = positions;
    for (const auto& part : *parts) layout.pieces.push_back({0, part, {}, false});
    if (plan.unique && !Proven(layout, true)) return std::nullopt;

    const BoardBitmap playableSet(playable);
    int boardRight = 0;
    for (GridCoord c : board.cells) boardRight = std::max(boardRight, static_cast<int>(c.x));
    for (int d = 0; d < decoyCount; ++d) {
        bool placed = false;
        for (int tries = 0; tries < 8 && !placed; ++tries) {
            const auto decoy = MakeDecoy(layout.pieces, playableSet, playable, boardRight + 2 + 4 * d, rng);
            if (!decoy) break;
            LevelLayout tried = layout;
            const auto at = static_cast<std::size_t>(rng.Below(static_cast<int>(tried.pieces.size()) + 1));
            tried.pieces.insert(tried.pieces.begin() + static_cast<std::ptrdiff_t>(at),
                                {0, *decoy, {}, true});
            if (Proven(tried, plan.unique)) {
                layout = std::move(tried);
                placed = true;
            }
        }
        if (!placed) return std::nullopt;
    }
    if (!plan.unique && !Proven(layout, false)) return std::nullopt;

    std::vector<std::vector<GridCoord>> shapes;
    for (const PieceEntry& piece : layout.pieces) shapes.push_back(piece.cells);
    const std::optional<TrayLayout> tray = LayOutTray(shapes);
    if (!tray || (tray->touching && !acceptTouching)) return std::nullopt;
    for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
        layout.pieces[i].id = static_cast<int>(i);
        layout.pieces[i].bottomPosition = tray->places[i];
    }

    GeneratedLevel level;
    level.level = {WritePositionEntries(layout.positions), WritePieces(layout.pieces)};
    if (!CheckLevel(level.level).empty()) return std::nullopt;
    level.family = board.family;
    level.stones = stoneCount;
    level.decoys = decoyCount;
    // Graded from the written text, as anyone reading the file would grade it.
    level.grade = GradeLevel(ReadLevelLayout(level.level));
    boardIndex = *picked;
    return level;
}

GeneratedLevel MakeLevel(const WorldPlan& plan, int slot, int count, std::uint64_t seed,
                         const Library& library, WorldState& state) {
    Random rng(LevelSeed(seed, plan.worldId, slot));
    for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
        std::size_t board = 0;
        std::optional<GeneratedLevel> level =
            TryLevel(plan, slot, count, library, state, rng, attempt, board);
        if (!level) continue;
        state.usedBoards.insert(board);
        state.recentFamilies.push_back(level->family);
        ++state.familyUses[level->family];
        if (state.recentFamilies.size() > RECENT_FAMILIES)
            state.recentFamilies.erase(state.recentFamilies.begin());
        return std::move(*level);
    }
    throw std::runtime_error("no level of world " + std::to_string(plan.worldId) + " at place " +
                             std::to_string(slot + 1) + " could be made in " + std::to_string(MAX_ATTEMPTS) +
                             " tries");
}

std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// A level file in the form the maker writes: both strings, indented, and a closing new line.
std::string LevelText(const GameLevel& level) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["positions"] = level.positions;
    json["pieces"] = level.pieces;
    return json.dump(2) + "\n";
}

}  // namespace

const std::vector<WorldPlan>& PackWorlds() {
    static const std::vector<WorldPlan> worlds = {
        // A first world to learn the game: small boards, few pieces, no stones.
        {.worldId = 0,
         .worldNameTerm = "World/Beginner",
         .firstCells = 5,
         .lastCells = 20,
         .firstPieces = 2,
         .lastPieces = 4,
         .maxPieces = 4,
         .easeOut = true},
        // Stones appear, and from here every level has one solution only.
        {.worldId = 1,
         .worldNameTerm = "World/Advanced",
         .firstCells = 16,
         .lastCells = 30,
         .firstPieces = 4,
         .lastPieces = 6,
         .lastStones = 2,
         .maxPieces = 6,
         .unique = true},
        // Redundant pieces in about every third level.
        {.worldId = 2,
         .worldNameTerm = "World/Master",
         .firstCells = 28,
         .lastCells = 40,
         .firstPieces = 5,
         .lastPieces = 7,
         .firstStones = 1,
         .lastStones = 3,
         .decoyEvery = 3,
         .maxPieces = 8,
         .unique = true},
        // Large boards, stones and a redundant piece in every level, two in some.
        {.worldId = 3,
         .worldNameTerm = "World/Expert",
         .firstCells = 40,
         .lastCells = 54,
         .firstPieces = 7,
         .lastPieces = 9,
         .firstStones = 2,
         .lastStones = 4,
         .decoyEvery = 1,
         .decoyPairs = true,
         .maxPieces = 10,
         .unique = true},
    };
    return worlds;
}

LevelGrade GradeLevel(const LevelLayout& layout) {
    SolveOptions options;
    options.limit = 2;
    const LevelSolveResult solved = SolveLevel(layout, options);
    LevelGrade grade;
    grade.nodes = solved.nodes;
    std::vector<std::uint64_t> places(layout.pieces.size(), 0);
    for (const LevelMatrix::Row& row : BuildLevelMatrix(layout).rows)
        ++places[static_cast<std::size_t>(row.piece)];
    for (std::uint64_t p : places) grade.choice += Log2x16(p + 1);
    grade.cells = static_cast<int>(std::count_if(layout.positions.begin(), layout.positions.end(),
                                                 [](const PositionEntry& e) { return !e.isStone; }));
    grade.pieces = static_cast<int>(layout.pieces.size());
    grade.value = 2 * Log2x16(solved.nodes + 1) + grade.choice / 2 + 4 * grade.cells;
    return grade;
}

std::vector<GeneratedWorld> GeneratePack(const PackOptions& options) {
    if (options.levelsPerWorld < 1 || options.levelsPerWorld > 99)
        throw std::runtime_error("a world holds 1 to 99 levels, not " +
                                 std::to_string(options.levelsPerWorld));
    Library library;
    int largest = 0;
    int smallest = PackWorlds().front().firstCells;
    for (const WorldPlan& plan : PackWorlds()) {
        largest = std::max(largest, plan.lastCells + plan.lastStones);
        smallest = std::min(smallest, plan.firstCells);
    }
    library.shapes = BoardShapeLibrary(smallest, largest);
    std::map<int, std::map<std::string, std::vector<std::size_t>>> byFamily;
    for (std::size_t i = 0; i < library.shapes.size(); ++i)
        byFamily[static_cast<int>(library.shapes[i].cells.size())][library.shapes[i].family].push_back(i);
    for (auto& [cells, families] : byFamily)
        for (auto& [family, boards] : families) library.byCells[cells].push_back({family, std::move(boards)});

    std::vector<GeneratedWorld> worlds;
    for (const WorldPlan& plan : PackWorlds()) {
        GeneratedWorld world;
        world.plan = plan;
        WorldState state;
        for (int slot = 0; slot < options.levelsPerWorld; ++slot)
            world.levels.push_back(
                MakeLevel(plan, slot, options.levelsPerWorld, options.seed, library, state));
        std::stable_sort(
            world.levels.begin(), world.levels.end(),
            [](const GeneratedLevel& a, const GeneratedLevel& b) { return a.grade.value < b.grade.value; });
        worlds.push_back(std::move(world));
    }
    return worlds;
}

std::vector<PackFile> PackFiles(const std::vector<GeneratedWorld>& worlds) {
    std::vector<PackFile> files;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const GeneratedWorld& world : worlds) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["worldId"] = world.plan.worldId;
        entry["worldNameTerm"] = world.plan.worldNameTerm;
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < world.levels.size(); ++i) {
            const std::string path = "levels/world_" + std::to_string(world.plan.worldId) + "/level_" +
                                     TwoDigits(static_cast<int>(i) + 1) + ".json";
            files.push_back({path, LevelText(world.levels[i].level)});
            levels.push_back(path);
        }
        entry["levels"] = std::move(levels);
        list.push_back(std::move(entry));
    }
    nlohmann::ordered_json catalogue = nlohmann::ordered_json::object();
    catalogue["worlds"] = std::move(list);
    files.push_back({"catalogue.json", catalogue.dump(2) + "\n"});
    return files;
}

}  // namespace hexfill
