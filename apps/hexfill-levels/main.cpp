// hexfill-levels: the designers' command-line view of a level, through the same rules the game uses.
// Answers go to stdout as JSON; faults go to stderr with exit status 1 and nothing on stdout.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "hexfill/version.h"
#include "levelgen/pack_generator.h"
#include "platform/engine/values/number_text.h"
#include "rules/game_level.h"
#include "rules/grid_coord.h"
#include "rules/hex_grid.h"
#include "rules/layout_error.h"
#include "rules/layout_strings.h"
#include "rules/level_check.h"
#include "rules/level_file.h"
#include "rules/level_limits.h"
#include "rules/level_solver.h"
#include "rules/random_partition.h"

namespace {

using Json = nlohmann::ordered_json;
using hexfill::GridCoord;

// Goes to stderr after every UsageError and to stdout ahead of HELP when help is asked for. A
// command added to Run needs its line here as well, since the two are tied together only by hand.
constexpr const char* USAGE =
    "usage:\n"
    "  hexfill-levels parse FILE\n"
    "  hexfill-levels parse --positions TEXT --pieces TEXT\n"
    "  hexfill-levels shape --pieces TEXT --piece ID --anchor C,R\n"
    "  hexfill-levels board FILE\n"
    "  hexfill-levels check FILE...\n"
    "  hexfill-levels random --positions TEXT --pieces N [--seed S]\n"
    "  hexfill-levels solve [--limit N] [--max-nodes N] [--dump-matrix DIR] FILE...\n"
    "  hexfill-levels generate --seed S --out DIR [--levels N]\n"
    "  hexfill-levels --help\n"
    "  hexfill-levels --version\n";

// Printed straight after USAGE, so it starts with an empty line and does not repeat the command
// forms.
constexpr const char* HELP =
    "\n"
    "  parse   the cells, stones and pieces of a level (a level file, or the two layout strings)\n"
    "  shape   the cells that piece ID of a pieces string covers with its anchor on C,R\n"
    "  board   the board area and the centre of every playable cell, in board units\n"
    "  check   every problem of every level file, one line each on stderr, naming the file;\n"
    "          exit status 1 when there is any\n"
    "  random  divide the playable cells of a positions text into N random pieces, as the level\n"
    "          maker's random level does, and give the pieces text with first tray places; the same\n"
    "          seed (a whole number from 0) gives the same pieces; without one a seed is chosen and\n"
    "          shown\n"
    "  solve   one line per level file: {\"file\", \"solutions\" (counted up to --limit, default 2),\n"
    "          \"capped\" (the count reached the limit), \"nodes\" (search effort), \"unique\",\n"
    "          \"decoyUsed\" (some solution lays a redundant piece or one of its shape)}. A solution\n"
    "          is any set of the pieces, each at most once, that covers every playable cell once;\n"
    "          swapping same-looking pieces gives no new one. --max-nodes (default 100000000, 0 for\n"
    "          none) bounds the search of each level: beyond it the level is a fault. --dump-matrix\n"
    "          also writes each level's exact-cover matrix to DIR/matrix_NNN.json (one row per\n"
    "          piece and anchor, pieces told apart), numbered in the order of the files\n"
    "  generate  make the level pack: four worlds of N levels (default 60) written to\n"
    "          DIR/levels/world_W/level_MM.json and DIR/catalogue.json, every level proven by the\n"
    "          solver and each world ordered by difficulty; level files of that naming in those\n"
    "          folders that the new pack does not hold are removed. The same seed (a whole number\n"
    "          from 0) writes the same files. The shipped pack is `generate --seed 1 --out assets`.\n"
    "          Answers with a summary of each world\n"
    "Answers are JSON on stdout. Levels beyond the size limits (board cells, pieces, piece cells,\n"
    "string length) are refused before they are read.\n";

// A wrong command line: answered with the usage text.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Coordinates hold whole numbers; 64 bits keep even the far ends of the 32-bit range exact.
Json CoordJson(GridCoord c) {
    return Json::array({static_cast<std::int64_t>(c.x), static_cast<std::int64_t>(c.y)});
}

Json CoordListJson(const std::vector<GridCoord>& cells) {
    Json list = Json::array();
    for (GridCoord c : cells) list.push_back(CoordJson(c));
    return list;
}

// A float as the shortest decimal that reads back to it, so 36.372f prints as 36.372 and not as the
// double nearest to the float.
Json FloatJson(float value) {
    // The detour through text is what drops the float's rounding tail: the short decimal is parsed
    // again as a double, and the JSON writer prints a double with just the digits needed to read
    // it back. A plain cast to double would carry the float's error into the output.
    return engine::ParseNumber<double>(engine::FormatNumber(value));
}

// Reads "--name value" pairs; every name must be one of `names` and appear once.
std::vector<std::optional<std::string>> ReadOptions(const std::vector<std::string>& args,
                                                    const std::vector<std::string>& names) {
    // One slot per entry of `names`, in that order. Callers index the result by position, so the
    // order of the list they pass fixes what values[0], values[1] and so on mean.
    std::vector<std::optional<std::string>> values(names.size());
    for (std::size_t i = 0; i < args.size(); i += 2) {
        // names.size() stands for "no match", since it is one past the last valid index. Only even
        // positions of args are compared with the names; the text after a name is taken as its
        // value even when it starts with "--".
        std::size_t which = names.size();
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (args[i] == "--" + names[n]) which = n;
        }
        if (which == names.size()) throw UsageError("unexpected argument \"" + args[i] + "\"");
        // Only the last name can lack a value, because args is walked in twos. With three
        // arguments, i = 2 is a name and i + 1 = 3 is past the end.
        if (i + 1 >= args.size()) throw UsageError("option " + args[i] + " needs a value");
        if (values[which]) throw UsageError("option " + args[i] + " given twice");
        values[which] = args[i + 1];
    }
    // Past this loop every slot is filled, which is why callers dereference the required values
    // without testing them.
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (!values[n]) throw UsageError("option --" + names[n] + " is missing");
    }
    return values;
}

// Takes either one file name or the two layout strings, and brings both to a GameLevel so that the
// same ReadLevelLayout call reads them. A single argument that starts with "--" is treated as an
// option, so `parse --pieces` is answered with "needs a value" and not with a missing file.
Json ParseCommand(const std::vector<std::string>& args) {
    hexfill::GameLevel level;
    if (args.size() == 1 && args[0].rfind("--", 0) != 0) {
        level = hexfill::ReadLevelFile(args[0]);
    } else {
        const auto values = ReadOptions(args, {"positions", "pieces"});
        level.positions = *values[0];
        level.pieces = *values[1];
    }
    const auto [positions, pieces] = hexfill::ReadLevelLayout(level);
    Json cells = Json::array();
    Json stones = Json::array();
    // The conditional picks one of the two lists by reference, so each entry lands in exactly one
    // of them and both keep the order of the positions text.
    for (const auto& entry : positions) (entry.isStone ? stones : cells).push_back(CoordJson(entry.coord));
    Json pieceList = Json::array();
    for (const auto& piece : pieces) {
        // Json is the ordered variant: keys are printed in the order they are first set. Moving
        // these assignments changes the output text.
        Json item = Json::object();
        item["id"] = piece.id;
        item["cells"] = CoordListJson(piece.cells);
        item["tray"] = CoordJson(piece.bottomPosition);
        item["redundant"] = piece.isRedundant;
        pieceList.push_back(std::move(item));
    }
    Json out = Json::object();
    out["cells"] = std::move(cells);
    out["stones"] = std::move(stones);
    out["pieces"] = std::move(pieceList);
    return out;
}

// Reads the pieces text alone, with an empty positions text, then moves the chosen piece's cells
// to the anchor. The pieces are read before the id and the anchor are looked at, so a fault in the
// pieces text is the one reported when several values are wrong.
Json ShapeCommand(const std::vector<std::string>& args) {
    const auto values = ReadOptions(args, {"pieces", "piece", "anchor"});
    const auto pieces = hexfill::ReadLevelLayout({"", *values[0]}).pieces;
    int id = 0;
    if (!hexfill::TryParseInt32(*values[1], id))
        throw UsageError("--piece \"" + *values[1] + "\" is not a number");
    // The id is used as an index into the pieces, so with 3 pieces 0, 1 and 2 are accepted and 3
    // is refused. The test for a negative id has to come before the cast, which would turn -1 into
    // a huge index. This is a runtime_error and not a UsageError: the command line is well formed,
    // so main leaves out the usage text.
    if (id < 0 || static_cast<std::size_t>(id) >= pieces.size()) {
        throw std::runtime_error("no piece with id " + std::to_string(id) + " (the pieces text holds " +
                                 std::to_string(pieces.size()) + ")");
    }
    GridCoord anchor;
    try {
        anchor = hexfill::ConvertToVector2(*values[2]);
    } catch (const hexfill::LayoutFormatError& error) {
        // Rethrown with the option's name in front, because the converter's own message knows only
        // the text it was given.
        throw std::runtime_error(std::string("--anchor: ") + error.what());
    }
    return CoordListJson(hexfill::MoveShape(pieces[static_cast<std::size_t>(id)].cells, anchor));
}

Json BoardCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) throw UsageError("board takes exactly one level file");
    const hexfill::GameLevel level = hexfill::ReadLevelFile(args[0]);
    const auto positions = hexfill::ReadLevelLayout(level).positions;
    // The area is computed from all positions, stones included, while the loop below lists only
    // the playable cells. Filtering the stones out earlier would change what ComputeBoardArea is
    // given.
    const hexfill::BoardArea area = hexfill::ComputeBoardArea(positions);
    Json cells = Json::array();
    for (const auto& entry : positions) {
        if (entry.isStone) continue;
        const auto local = hexfill::GetLocalPosition(entry.coord);
        Json item = Json::object();
        item["at"] = CoordJson(entry.coord);
        item["local"] = Json::array({FloatJson(local.x), FloatJson(local.y)});
        cells.push_back(std::move(item));
    }
    Json out = Json::object();
    out["regionWidth"] = FloatJson(area.regionWidth);
    out["regionHeight"] = FloatJson(area.regionHeight);
    out["cells"] = std::move(cells);
    return out;
}

// Returns the summary, or nothing after writing every problem to stderr.
std::optional<Json> CheckCommand(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("check needs at least one level file");
    // Counts over all files: one file with 3 problems and one that cannot be read make 4. The loop
    // runs to the end whatever it meets, so one run reports on every file, and the total decides
    // the result only afterwards.
    std::size_t problemCount = 0;
    for (const std::string& file : args) {
        std::vector<std::string> problems;
        try {
            problems = hexfill::CheckLevel(hexfill::ReadLevelFile(file));
        } catch (const hexfill::LevelFileError& error) {
            // The message already names the file.
            std::cerr << error.what() << "\n";
            ++problemCount;
            continue;
        } catch (const std::exception& error) {
            // Whatever else stops one file (memory, say), the others are still checked.
            std::cerr << file << ": " << error.what() << "\n";
            ++problemCount;
            continue;
        }
        for (const std::string& problem : problems) std::cerr << file << ": " << problem << "\n";
        problemCount += problems.size();
    }
    if (problemCount > 0) return std::nullopt;
    Json out = Json::object();
    out["checked"] = args.size();
    // Always 0 here, since any problem has already returned nothing above.
    out["problems"] = 0;
    return out;
}

// Reads "--name value" pairs where some names may be left out.
std::vector<std::optional<std::string>> ReadOptionalOptions(std::vector<std::string> args,
                                                            const std::vector<std::string>& names,
                                                            const std::vector<std::string>& optional) {
    // The optional pairs are cut out of args, which is this function's own copy, and what remains
    // must satisfy ReadOptions as a strict list of required pairs. The optional values are then
    // added after the required ones: for {"positions", "pieces"} and {"seed"}, the seed is
    // values[2], empty when it was not given.
    std::vector<std::optional<std::string>> extra(optional.size());
    for (std::size_t n = 0; n < optional.size(); ++n)
        for (std::size_t i = 0; i + 1 < args.size(); i += 2)
            if (args[i] == "--" + optional[n]) {
                if (extra[n]) throw UsageError("option " + args[i] + " given twice");
                extra[n] = args[i + 1];
                // Name and value go together, so the names that remain still stand at even
                // positions.
                args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                           args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
                // The next pair has moved into this place, so the loop's own i += 2 must land on i
                // again. At i = 0 the unsigned subtraction wraps round, and the addition wraps it
                // back to 0 before the condition reads it. Without this step the pair after an
                // erased one would be skipped, and a repeated option could go unnoticed.
                i -= 2;
            }
    std::vector<std::optional<std::string>> values = ReadOptions(args, names);
    values.insert(values.end(), extra.begin(), extra.end());
    return values;
}

// Every seed the tool or the maker prints is a 64-bit number, so every one of them is taken back.
std::uint64_t ReadSeed(const std::string& text) {
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and reports a number that does not fit
    // through ec. It also stops without an error at the first character that is no digit, so "12x"
    // is caught only by comparing `at` with the end of the text.
    const auto [at, ec] = std::from_chars(text.data(), end, seed);
    if (text.empty() || text.front() == '-' || ec != std::errc() || at != end)
        throw UsageError("--seed \"" + text + "\" is not a whole number from 0 to " +
                         std::to_string(std::numeric_limits<std::uint64_t>::max()));
    return seed;
}

// Divides the playable cells into pieces with a seeded draw. The result depends on the cells,
// their order, the count and the seed together, so a change to any step between reading the
// positions and calling RandomPartition changes the pieces a known seed gives.
Json RandomCommand(const std::vector<std::string>& args) {
    const auto values = ReadOptionalOptions(args, {"positions", "pieces"}, {"seed"});
    const auto positions = hexfill::ReadLevelLayout({*values[0], ""}).positions;
    // A pieces text joins its cells with "-", so a negative cell could not be read back from it.
    for (const auto& entry : positions)
        if (!entry.isStone && (entry.coord.x < 0 || entry.coord.y < 0))
            throw std::runtime_error("--positions has the cell " + hexfill::ConvertToString(entry.coord) +
                                     ": a pieces text holds no negative cells, so it cannot be divided");
    // Only the form of the number is checked here. Whether that many pieces can be made of the
    // cells is left to RandomPartition, whose empty result becomes the error further down.
    int count = 0;
    if (!hexfill::TryParseInt32(*values[1], count))
        throw UsageError("--pieces \"" + *values[1] + "\" is not a number");
    std::uint64_t seed = 0;
    if (values[2]) {
        seed = ReadSeed(*values[2]);
    } else {
        // random_device gives 32 bits a call, so two calls fill the upper and the lower half of
        // the seed. The chosen seed is put in the answer, and passing it back with --seed repeats
        // the run.
        seed = (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
    }
    // The maker divides its switched-on cells in its slot order, column by column and upwards: the
    // same order here gives the same pieces for the same draws.
    std::vector<GridCoord> cells;
    for (const auto& entry : positions)
        if (!entry.isStone) cells.push_back(entry.coord);
    // Sorts by x first and by y within the same x: (1,0), (0,1), (0,0) becomes (0,0), (0,1),
    // (1,0). The order in which the positions text lists its cells therefore has no effect on the
    // pieces.
    std::stable_sort(cells.begin(), cells.end(),
                     [](GridCoord a, GridCoord b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    hexfill::SeededDraw draw(seed);
    // The lambda refers to the one `draw` and does not copy it, so each call goes on in the same
    // sequence even if the callable itself is copied.
    const auto pieces = hexfill::RandomPartition(cells, count, [&draw](int n) { return draw(n); });
    if (!pieces)
        throw std::runtime_error("cannot make " + std::to_string(count) + " pieces of " +
                                 std::to_string(cells.size()) + " playable cells");
    Json out = Json::object();
    out["pieces"] = hexfill::WriteGeneratedPieces(*pieces);
    out["seed"] = seed;
    out["cellsInNoPiece"] = CoordListJson(hexfill::CellsInNoPiece(cells, *pieces));
    return out;
}

// Reads a decimal count for `option`, which is used only in the message. Zero is refused unless
// allowZero is set, as it is for --max-nodes, where 0 means no bound.
std::uint64_t ReadCount(const std::string& option, const std::string& text, bool allowZero) {
    std::size_t used = 0;
    unsigned long long value = 0;
    try {
        value = std::stoull(text, &used);
    } catch (const std::exception&) {
        // Covers text with no number in it and numbers too large for the type. With `used` at 0,
        // the length test below refuses any text that is not empty, and the empty text has its own
        // test.
        used = 0;
    }
    // stoull would skip leading spaces and accept a sign, turning "-1" into the largest value, so
    // the first character must be a digit. Comparing `used` with the length refuses trailing text:
    // "12x" uses 2 of 3 characters.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || used != text.size() ||
        (value == 0 && !allowZero)) {
        throw UsageError(option + " \"" + text + "\" is not a " +
                         (allowZero ? "whole number" : "positive number"));
    }
    return value;
}

// The matrix of one level as {"file", "primary", "secondary", "rows": [{"primary", "secondary"}]}:
// primary columns are the playable cells in `positions` order, secondary columns the pieces by id.
void WriteMatrix(const std::filesystem::path& path, const std::string& file,
                 const hexfill::LevelMatrix& matrix) {
    Json rows = Json::array();
    for (const auto& row : matrix.rows) {
        Json item = Json::object();
        item["primary"] = row.cells;
        // A row places one piece, so it has a single secondary column. It is still written as an
        // array, to match the form of "primary".
        item["secondary"] = Json::array({row.piece});
        rows.push_back(std::move(item));
    }
    Json out = Json::object();
    out["file"] = file;
    out["primary"] = matrix.cells.size();
    out["secondary"] = matrix.pieceCount;
    out["rows"] = std::move(rows);
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << out.dump() << "\n";
    // Closing flushes the buffer, so the test below also sees an error that only shows up when the
    // last bytes reach the disk.
    stream.close();
    if (!stream) throw std::runtime_error(path.string() + ": cannot write the matrix");
}

// Every file is read and solved before anything is printed, so that a fault in any of them leaves
// stdout empty, as for every other command; each fault names its file on stderr.
std::optional<std::vector<Json>> SolveCommand(const std::vector<std::string>& args) {
    std::uint64_t limit = 2;
    std::uint64_t maxNodes = 100'000'000;
    std::optional<std::filesystem::path> dumpDir;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything that is not one of the three options and does not start with "--" is a file, so
        // files and options may be mixed in any order. An option given more than once keeps its
        // last value.
        if (arg != "--limit" && arg != "--max-nodes" && arg != "--dump-matrix") {
            if (arg.rfind("--", 0) == 0) throw UsageError("unexpected argument \"" + arg + "\"");
            files.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError("option " + arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--limit") limit = ReadCount(arg, value, false);
        if (arg == "--max-nodes") maxNodes = ReadCount(arg, value, true);
        if (arg == "--dump-matrix") dumpDir = value;
    }
    if (files.empty()) throw UsageError("solve needs at least one level file");
    // Done once, before any level is read. A folder that already exists is no error; one that
    // cannot be made throws and ends the command, outside the per-file handling below.
    if (dumpDir) std::filesystem::create_directories(*dumpDir);

    std::vector<Json> lines;
    // Set by any file that cannot be read or solved to the end. The loop still goes on, so that
    // every faulty file is named in one run, and the lines gathered so far are dropped at the end.
    bool failed = false;
    for (std::size_t n = 0; n < files.size(); ++n) {
        const std::string& file = files[n];
        try {
            const hexfill::LevelLayout layout = hexfill::ReadLevelLayout(hexfill::ReadLevelFile(file));
            if (dumpDir) {
                // Padded to at least three digits from the file's place in the list, counted from
                // 0: 7 gives "007" and 1234 stays "1234". The place and not a count of written
                // matrices is used, so a file that cannot be read leaves a gap and the others keep
                // their numbers.
                std::string number = std::to_string(n);
                number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
                // Written before the search, so a level that then runs out of nodes still leaves
                // its matrix for study.
                WriteMatrix(*dumpDir / ("matrix_" + number + ".json"), file,
                            hexfill::BuildLevelMatrix(layout));
            }
            hexfill::SolveOptions options;
            options.limit = limit;
            options.maxNodes = maxNodes;
            const hexfill::LevelSolveResult solved = hexfill::SolveLevel(layout, options);
            // A search cut short has not settled the number of solutions, so no line is made from
            // it. This differs from `capped`, which is a proper answer: the count reached --limit.
            if (solved.outOfNodes) {
                std::cerr << file << ": the search stopped at --max-nodes " << maxNodes
                          << " before it was over\n";
                failed = true;
                continue;
            }
            Json line = Json::object();
            line["file"] = file;
            line["solutions"] = solved.solutions;
            line["capped"] = solved.capped;
            line["nodes"] = solved.nodes;
            line["unique"] = solved.Unique();
            line["decoyUsed"] = solved.decoyUsed;
            lines.push_back(std::move(line));
        } catch (const hexfill::LevelFileError& error) {
            std::cerr << error.what() << "\n";  // the message already names the file
            failed = true;
        } catch (const std::exception& error) {
            std::cerr << file << ": " << error.what() << "\n";
            failed = true;
        }
    }
    if (failed) return std::nullopt;
    return lines;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps "\n" as one byte on Windows too, so the same text gives the same bytes on
    // every platform.
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << text;
    stream.close();
    if (!stream) throw std::runtime_error(path.string() + ": cannot write the file");
}

// Whether a file name is one the pack writes: level_MM.json.
bool IsPackLevelName(const std::string& name) {
    // The length is 6 for "level_", 2 digits and 5 for ".json". It is tested first because the
    // lines below index characters 6 and 7 and cut at 8. "level_07.json" passes and
    // "level_7.json", with 12 characters, does not.
    return name.size() == 13 && name.rfind("level_", 0) == 0 &&
           std::isdigit(static_cast<unsigned char>(name[6])) &&
           std::isdigit(static_cast<unsigned char>(name[7])) && name.substr(8) == ".json";
}

// Makes the whole pack in memory, then clears outdated level files from the world folders, then
// writes the new files, and last sums up each world. A throw while the pack is being made comes
// before the first removal or write below, so it leaves the output folder as it was.
Json GenerateCommand(const std::vector<std::string>& args) {
    const auto values = ReadOptionalOptions(args, {"seed", "out"}, {"levels"});
    hexfill::PackOptions options;
    options.seed = ReadSeed(*values[0]);
    const std::filesystem::path out = *values[1];
    if (values[2]) {
        const std::uint64_t levels = ReadCount("--levels", *values[2], false);
        // Level file names have two digits, so 99 is the most a world can hold. The bound also
        // makes the cast to int below exact.
        if (levels > 99) throw UsageError("--levels \"" + *values[2] + "\" is more than 99");
        options.levelsPerWorld = static_cast<int>(levels);
    }
    const std::vector<hexfill::GeneratedWorld> worlds = hexfill::GeneratePack(options);
    const std::vector<hexfill::PackFile> files = hexfill::PackFiles(worlds);
    // Level files left from a larger pack would stay on disk beside a catalogue that no longer
    // lists them.
    for (const hexfill::GeneratedWorld& world : worlds) {
        const std::filesystem::path folder = out / "levels" / ("world_" + std::to_string(world.plan.worldId));
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // Built with "/" by hand and not from the path object, because it is compared as text
            // with PackFile::path, which would not match a platform's own separator.
            const std::string relative = "levels/world_" + std::to_string(world.plan.worldId) + "/" + name;
            const bool kept = std::any_of(files.begin(), files.end(),
                                          [&](const hexfill::PackFile& f) { return f.path == relative; });
            // All three tests guard the removal: the new pack does not hold the file, it is a
            // regular file, and its name has the pack's form. A designer's notes.txt or a
            // subfolder in the same place stays.
            if (!kept && entry.is_regular_file() && IsPackLevelName(name))
                std::filesystem::remove(entry.path());
        }
    }
    for (const hexfill::PackFile& file : files) WriteFile(out / file.path, file.text);

    Json summary = Json::array();
    for (const hexfill::GeneratedWorld& world : worlds) {
        int minCells = 0, maxCells = 0, minPieces = 0, maxPieces = 0, withStones = 0, withRedundant = 0;
        for (std::size_t i = 0; i < world.levels.size(); ++i) {
            const hexfill::GeneratedLevel& level = world.levels[i];
            // The first level sets all four bounds; the zeros they start from would otherwise
            // remain as the minimums.
            if (i == 0 || level.grade.cells < minCells) minCells = level.grade.cells;
            if (i == 0 || level.grade.cells > maxCells) maxCells = level.grade.cells;
            if (i == 0 || level.grade.pieces < minPieces) minPieces = level.grade.pieces;
            if (i == 0 || level.grade.pieces > maxPieces) maxPieces = level.grade.pieces;
            withStones += level.stones > 0;
            withRedundant += level.decoys > 0;
        }
        Json item = Json::object();
        item["worldId"] = world.plan.worldId;
        item["levels"] = world.levels.size();
        item["cells"] = Json::array({minCells, maxCells});
        item["pieces"] = Json::array({minPieces, maxPieces});
        item["levelsWithStones"] = withStones;
        item["levelsWithRedundantPieces"] = withRedundant;
        // front() and back() need at least one level in the world, which is why --levels refuses
        // 0. The two values are the grades of the first and the last level in pack order.
        item["grades"] = Json::array({world.levels.front().grade.value, world.levels.back().grade.value});
        summary.push_back(std::move(item));
    }
    Json result = Json::object();
    result["seed"] = options.seed;
    result["files"] = files.size();
    result["worlds"] = std::move(summary);
    return result;
}

// Picks the command by the first word and hands it the rest. A command returns its complete answer
// before anything is printed here, so one that throws leaves stdout empty. Exceptions pass through
// to main, which turns them into messages.
int Run(const std::vector<std::string>& argv) {
    if (argv.empty()) throw UsageError("no command given");
    const std::string& command = argv[0];
    const std::vector<std::string> args(argv.begin() + 1, argv.end());
    std::optional<Json> out;
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << USAGE << HELP;
        // Flushed before the stream is tested, so that a full disk or a closed output gives a
        // failing exit status and not a silent loss. The other two exits that print do the same.
        std::cout.flush();
        return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (command == "parse") {
        out = ParseCommand(args);
    } else if (command == "shape") {
        out = ShapeCommand(args);
    } else if (command == "board") {
        out = BoardCommand(args);
    } else if (command == "check") {
        out = CheckCommand(args);
    } else if (command == "random") {
        out = RandomCommand(args);
    } else if (command == "generate") {
        out = GenerateCommand(args);
    } else if (command == "solve") {
        // Handled apart from the others because it gives one JSON object per line, not a single
        // document.
        const std::optional<std::vector<Json>> lines = SolveCommand(args);
        if (!lines) return EXIT_FAILURE;
        for (const Json& line : *lines) std::cout << line.dump() << "\n";
        std::cout.flush();
        return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
    } else {
        throw UsageError("unknown command \"" + command + "\"");
    }
    // Only check can leave this empty, after it has written its problems to stderr.
    if (!out) return EXIT_FAILURE;
    std::cout << out->dump() << "\n";
    std::cout.flush();
    return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    if (hexfill::AsksForVersion(argc, argv)) return hexfill::PrintVersion("hexfill-levels");
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return Run(args);
    } catch (const UsageError& error) {
        // UsageError derives from runtime_error, so this handler must stand before the one for
        // std::exception, or the usage text would never be shown. Both handlers run on to the
        // failing return at the end.
        std::cerr << "hexfill-levels: " << error.what() << "\n" << USAGE;
    } catch (const std::exception& error) {
        std::cerr << "hexfill-levels: " << error.what() << "\n";
    }
    return EXIT_FAILURE;
}
