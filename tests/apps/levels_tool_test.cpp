// Runs the hexfill-levels binary and checks what it prints and how it exits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "apps/run_program.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Result = hexfill::testing_support::ProgramResult;

// Fixture for running the levels tool as a separate process: a test writes level files under dir_,
// passes their paths to Run and compares exit status, stdout and stderr. Nothing of the tool is
// linked in, so the exact texts below are the contract. Changing a message or a JSON key in the
// tool means changing it here as well.
class LevelsTool : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Tests within one process reuse the same path one after another, which works because
        // TearDown removes the whole tree.
        dir_ = fs::temp_directory_path() / ("hexfill-levels-tool-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Dumping through the JSON library takes care of quoting. The temporary stream closes at the
    // end of its statement, so the content is on disk before the path reaches a tool run. A second
    // call with the same name overwrites the first file.
    fs::path WriteLevel(const std::string& name, const std::string& positions, const std::string& pieces) {
        const fs::path path = dir_ / name;
        std::ofstream(path) << json{{"positions", positions}, {"pieces", pieces}}.dump();
        return path;
    }

    // Runs the tool with exactly these arguments (no shell), capturing stdout and stderr apart.
    Result Run(const std::vector<std::string>& args) {
        return hexfill::testing_support::RunProgram(HEXFILL_LEVELS_TOOL, args, dir_);
    }

    // An error: status 1, nothing on stdout, the given text on stderr.
    void ExpectError(const Result& r, const std::string& message) {
        // Non-fatal checks, so one failure shows all three mismatches. The message is looked for
        // as a substring, which lets callers give just the telling part, such as "is not a
        // number".
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }

    fs::path dir_;
};

// Entries are column,row and end with '|'; a third field "s" makes the entry a stone. This text
// therefore holds five playable cells and one stone at (3,0).
const std::string POSITIONS = "0,0|0,1|1,0|1,1|2,1|3,0,s|";
// An entry lists a piece's cells joined by '-', then its tray place, then optionally "r" for a
// redundant piece. "1,1-2,1-6,2" is thus the cells (1,1) and (2,1) with the tray place (6,2), and
// its id is its index, 1.
const std::string PIECES = "0,0-0,1-1,0-2,2|1,1-2,1-6,2|4,4-5,4-0,0-r|";

TEST_F(LevelsTool, ParseGivesCellsStonesAndPiecesInOrder) {
    const json expected = json::parse(R"({
        "cells": [[0,0],[0,1],[1,0],[1,1],[2,1]],
        "stones": [[3,0]],
        "pieces": [
            {"id": 0, "cells": [[0,0],[0,1],[1,0]], "tray": [2,2], "redundant": false},
            {"id": 1, "cells": [[1,1],[2,1]], "tray": [6,2], "redundant": false},
            {"id": 2, "cells": [[4,4],[5,4]], "tray": [0,0], "redundant": true}]})");
    const Result fromText = Run({"parse", "--positions", POSITIONS, "--pieces", PIECES});
    EXPECT_EQ(fromText.status, 0) << fromText.err;
    EXPECT_EQ(fromText.err, "");
    // Comparing parsed values ignores the order of an object's keys, since the JSON library's
    // default object type sorts them. That is why the order is checked separately on the raw text
    // below.
    EXPECT_EQ(json::parse(fromText.out), expected);
    // The keys of a piece come in the documented order.
    EXPECT_NE(fromText.out.find(R"({"id":0,"cells":[[0,0],[0,1],[1,0]],"tray":[2,2],"redundant":false})"),
              std::string::npos);

    // The two options may come in either order, and a file gives the same bytes as the same texts
    // on the command line.
    const Result swapped = Run({"parse", "--pieces", PIECES, "--positions", POSITIONS});
    EXPECT_EQ(swapped.out, fromText.out);
    const Result fromFile = Run({"parse", WriteLevel("level.json", POSITIONS, PIECES).string()});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, fromText.out);

    const Result empty = Run({"parse", "--positions", "", "--pieces", ""});
    EXPECT_EQ(json::parse(empty.out), json::parse(R"({"cells": [], "stones": [], "pieces": []})"));
}

TEST_F(LevelsTool, ParseReportsFormatErrors) {
    // Entry numbers in messages count from 0, so the second piece is entry 1. The redundant marker
    // is case-sensitive: an upper-case "R" is read as a coordinate, and it fails for want of a
    // second field.
    ExpectError(Run({"parse", "--positions", POSITIONS, "--pieces", "0,0-1,1|0,0-R|"}),
                "pieces entry 1 \"0,0-R\": coordinate \"R\" has fewer than two fields");
    ExpectError(Run({"parse", "--positions", "0,0|0,0|", "--pieces", ""}),
                "positions entry 1 \"0,0\": playable cell 0,0 repeats entry 0");
    const fs::path missing = dir_ / "missing.json";
    ExpectError(Run({"parse", missing.string()}), missing.string() + ": cannot open the file");
    const fs::path typo = dir_ / "typo.json";
    std::ofstream(typo) << R"({"positions": "0,0|", "piece": ""})";
    // The misspelt key itself is named in the message, which points at the typo more directly than
    // a report that "pieces" is absent would.
    ExpectError(Run({"parse", typo.string()}), typo.string() + ": unknown key \"piece\"");
}

// The piece's first cell goes to the anchor and the others keep their place relative to it on the
// hexagonal grid. Odd columns sit half a cell further along the row axis, so simply adding the
// column and row difference would bend the shape whenever the anchor changes between an even and
// an odd column.
TEST_F(LevelsTool, ShapeMovesAPieceToAnAnchor) {
    const std::string pieces = "5,5-5,5|0,1-1,1-1,0-8,2|";
    struct Case {
        std::string anchor;
        json cells;
    };
    // Piece 1 starts at (0,1) with neighbours (1,1) and (1,0). Moved to the odd column 1, the
    // neighbour with row difference 0 gets +1 and the one with -1 gets 0: (1,0), (2,1), (2,0). At
    // (2,5) the column stays even, so the differences stay 0 and -1: (3,5), (3,4). The last case
    // also shows that spaces around the numbers are accepted.
    const std::vector<Case> cases = {
        {"1,0", json::parse("[[1,0],[2,1],[2,0]]")},
        {"2,5", json::parse("[[2,5],[3,5],[3,4]]")},
        {" -1 , 0 ", json::parse("[[-1,0],[0,1],[0,0]]")},  // -1 is an odd column
    };
    for (const Case& c : cases) {
        const Result r = Run({"shape", "--pieces", pieces, "--piece", "1", "--anchor", c.anchor});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(json::parse(r.out), c.cells) << c.anchor;
    }
    // Ids run from 0, so with two pieces id 2 is the first one past the end. A negative id parses
    // as a number and gets the same kind of message, while "one" is already refused as a number.
    ExpectError(Run({"shape", "--pieces", pieces, "--piece", "2", "--anchor", "1,0"}),
                "no piece with id 2 (the pieces text holds 2)");
    ExpectError(Run({"shape", "--pieces", pieces, "--piece", "-1", "--anchor", "1,0"}),
                "no piece with id -1");
    ExpectError(Run({"shape", "--pieces", pieces, "--piece", "one", "--anchor", "1,0"}), "is not a number");
    ExpectError(Run({"shape", "--pieces", pieces, "--piece", "0", "--anchor", "1"}),
                "--anchor: coordinate \"1\" has fewer than two fields");
    ExpectError(Run({"shape", "--pieces", pieces, "--piece", "0"}), "option --anchor is missing");
}

// Centres lie 63 apart from column to column, starting at 42, and 72.744 apart from row to row,
// starting at 36.372; an odd column is shifted by a further 36.372. Cell (1,1) is therefore at 42
// + 63 = 105 and 36.372 + 72.744 + 36.372 = 145.488.
TEST_F(LevelsTool, BoardGivesTheAreaAndTheCellCentres) {
    const Result r = Run({"board", WriteLevel("board.json", POSITIONS, PIECES).string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const json out = json::parse(r.out);
    // The stone at (3,0) widens the area but is not listed among the cells.
    EXPECT_NEAR(out["regionWidth"].get<double>(), 273.0, 1e-3);
    // The lowest centre, that of (1,1), plus half a cell: 145.488 + 36.372 = 181.86. The width
    // follows the same way from the stone's column: 42 + 3 * 63 + 42 = 273, where the playable
    // cells alone would give 210.
    EXPECT_NEAR(out["regionHeight"].get<double>(), 181.86, 1e-3);
    const json expected = json::parse(R"([
        {"at": [0,0], "local": [42, 36.372]}, {"at": [0,1], "local": [42, 109.116]},
        {"at": [1,0], "local": [105, 72.744]}, {"at": [1,1], "local": [105, 145.488]},
        {"at": [2,1], "local": [168, 109.116]}])");
    // Fatal, because the loop below indexes the tool's list by the expected size.
    ASSERT_EQ(out["cells"].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out["cells"][i]["at"], expected[i]["at"]);
        EXPECT_NEAR(out["cells"][i]["local"][0].get<double>(), expected[i]["local"][0].get<double>(), 1e-3);
        EXPECT_NEAR(out["cells"][i]["local"][1].get<double>(), expected[i]["local"][1].get<double>(), 1e-3);
    }
    // Floats are printed in their shortest form, not as the nearest double's long tail.
    EXPECT_NE(r.out.find("[42.0,36.372]"), std::string::npos) << r.out;
    ExpectError(Run({"board"}), "usage:");
}

TEST_F(LevelsTool, CheckPassesSoundLevelsAndNamesTheFileOfEveryProblem) {
    const fs::path good = WriteLevel("good.json", "0,0|0,1|1,0|1,1|", "0,0-0,1-1,2|1,0-1,1-4,2|");
    // Piece 1 has the single cell (1,0) and the tray place (1,3). That leaves (1,1) uncovered and
    // makes the level unsolvable. Piece 0, two cells high from (1,2) in the tray, also reaches
    // (1,3), which gives the overlap.
    const fs::path bad = WriteLevel("bad.json", "0,0|0,1|1,0|1,1|", "0,0-0,1-1,2|1,0-1,3|");
    // The same file given twice counts twice: the total is the number of arguments, not of
    // distinct files.
    const Result passed = Run({"check", good.string(), good.string()});
    EXPECT_EQ(passed.status, 0) << passed.err;
    EXPECT_EQ(json::parse(passed.out), json::parse(R"({"checked": 2, "problems": 0})"));
    EXPECT_EQ(passed.err, "");

    // A sound file among faulty ones adds no line, and one problem is enough to suppress the
    // summary on stdout. The lines follow the order of the arguments, and a file that cannot be
    // opened comes out as one more problem.
    const Result failed = Run({"check", good.string(), bad.string(), (dir_ / "nothing.json").string()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    // Two cells of one column and a single cell cannot fill four cells in any way.
    EXPECT_EQ(failed.err, bad.string() + ": no piece covers the cells (1,1)\n" + bad.string() +
                              ": the level has no solution: no choice of its pieces covers every playable "
                              "cell exactly once\n" +
                              bad.string() +
                              ": the tray outline of piece 1 overlaps that of piece 0 at (1,3)\n" +
                              (dir_ / "nothing.json").string() + ": cannot open the file\n");
}

TEST_F(LevelsTool, CheckNamesTheFileOfEveryFaultAndGoesOn) {
    const fs::path huge = dir_ / "huge.json";
    // The text is well-formed JSON, but the number does not fit a double. The JSON library reports
    // that as an out-of-range error, a different exception type from its syntax errors, so a
    // handler for syntax errors alone would miss it.
    std::ofstream(huge) << R"({"positions": "0,0|", "pieces": 1e400})";
    const fs::path twice = dir_ / "twice.json";
    // By default the JSON library silently keeps one value of a repeated key. The tool has to
    // detect the repetition while parsing, or the piece in the first "pieces" would vanish
    // unnoticed.
    std::ofstream(twice) << R"({"positions": "0,0|", "pieces": "0,0-0,0|", "pieces": ""})";
    std::string cells;
    // One cell more than the 2000 allowed, to pin the limit at its edge.
    for (int i = 0; i < 2001; ++i) cells += std::to_string(i) + ",0|";
    const fs::path big = WriteLevel("big.json", cells, "");
    const fs::path good = WriteLevel("good.json", "0,0|0,1|1,0|1,1|", "0,0-0,1-1,2|1,0-1,1-4,2|");

    const Result r = Run({"check", huge.string(), twice.string(), big.string(), good.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The whole of stderr is compared: one line for each of the three faulty files, in argument
    // order, shows that no fault stopped the run and that the sound last file added nothing.
    EXPECT_EQ(r.err,
              huge.string() +
                  ": not valid JSON ([json.exception.out_of_range.406] number overflow parsing '1e400')\n" +
                  twice.string() + ": not valid JSON (the key \"pieces\" appears twice in one object)\n" +
                  big.string() + ": the board has 2001 cells and stones; at most 2000 are allowed\n");
}

TEST_F(LevelsTool, CheckReportsTrayOverlapsOncePerPiece) {
    // One piece and 63 redundant copies on its tray place: one line per copy, not one per pair.
    std::string pieces = "0,0-0,0|";
    // All the copies share the tray place (0,0) with piece 0. Reporting each overlapping pair
    // would print 64 * 63 / 2 = 2016 lines instead of 63.
    for (int i = 1; i < 64; ++i) pieces += "9,9-0,0-r|";
    const Result r = Run({"check", WriteLevel("crowded.json", "0,0|", pieces).string()});
    EXPECT_EQ(r.status, 1);
    std::size_t lines = 0;
    for (char c : r.err) lines += c == '\n';
    EXPECT_EQ(lines, 64u) << r.err;  // the overlaps and "more pieces than colours"
    EXPECT_NE(r.err.find("the level has 64 pieces; the game has colours for 16\n"), std::string::npos);
    EXPECT_NE(r.err.find("the tray outline of piece 63 overlaps that of piece 0 at (0,0)\n"),
              std::string::npos);
}

TEST_F(LevelsTool, LevelsBeyondTheLimitsAreRefused) {
    std::string pieces;
    for (int i = 0; i < 65; ++i) pieces += "0,0-0,0|";
    ExpectError(Run({"parse", "--positions", "0,0|", "--pieces", pieces}),
                "the level has 65 pieces; at most 64 are allowed");
    // The limit covers the whole pieces text, even though this command needs just one piece of it.
    ExpectError(Run({"shape", "--pieces", pieces, "--piece", "0", "--anchor", "1,1"}),
                "the level has 65 pieces; at most 64 are allowed");
    // The column fits a 32-bit integer, so this is the range check on coordinates and not the "is
    // not a 32-bit integer" error of unreadable numbers.
    ExpectError(Run({"parse", "--positions", "16777216,0|", "--pieces", ""}),
                "column 16777216 is out of range");
}

// Pieces are moved but not turned. In "none" the piece has as many cells as the board, yet its
// triangle points the other way and has no place. In "decoy" the triangle leaves (0,2) open, which
// the redundant single cell fills. A level without a solution is an answer, not an error, so the
// status stays 0.
TEST_F(LevelsTool, SolveCountsTheSolutionsOfEveryLevel) {
    const fs::path unique = WriteLevel("unique.json", POSITIONS, PIECES);
    const fs::path two = WriteLevel("two.json", "0,0|0,1|0,2|", "0,0-1,1|0,1-0,2-3,1|");
    const fs::path none = WriteLevel("none.json", "0,1|1,0|1,1|", "0,0-0,1-1,0-2,2|");
    const fs::path decoy = WriteLevel("decoy.json", "0,0|0,1|0,2|1,0|", "0,0-0,1-1,0-2,2|9,9-6,2-r|");
    struct Expected {
        fs::path file;
        int solutions;
        bool capped;
        bool unique;
        bool decoyUsed;
    };
    auto expect = [](const Result& r, const std::vector<Expected>& levels) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::vector<json> lines;
        std::size_t start = 0;
        // Takes one JSON object per newline-terminated line. A last line without its newline is
        // not collected, so the size check below would fail.
        for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(json::parse(r.out.substr(start, end - start)));
        // A fatal failure leaves just this lambda, not the test; it keeps the loop below from
        // reading past the collected lines.
        ASSERT_EQ(lines.size(), levels.size()) << r.out;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const json& line = lines[i];
            EXPECT_EQ(line["file"], levels[i].file.string());
            EXPECT_EQ(line["solutions"], levels[i].solutions) << line;
            EXPECT_EQ(line["capped"], levels[i].capped) << line;
            EXPECT_EQ(line["unique"], levels[i].unique) << line;
            EXPECT_EQ(line["decoyUsed"], levels[i].decoyUsed) << line;
            // Only a lower bound, so that the search may change how many nodes it visits without
            // breaking the test.
            EXPECT_GE(line["nodes"].get<int>(), levels[i].solutions) << line;
        }
    };
    const Result byDefault = Run({"solve", unique.string(), two.string(), none.string(), decoy.string()});
    // "capped" means that the count reached the limit, which is 2 by default, not that more
    // solutions exist. "two" has exactly two, with the single cell at the top or the bottom, and
    // is still capped. With a limit of 3 the same count comes back uncapped.
    expect(byDefault, {{unique, 1, false, true, false},
                       {two, 2, true, false, false},
                       {none, 0, false, false, false},
                       {decoy, 1, false, true, true}});
    // The keys come in the documented order.
    EXPECT_EQ(byDefault.out.rfind(
                  "{\"file\":\"" + unique.string() + "\",\"solutions\":1,\"capped\":false,\"nodes\":", 0),
              0u)
        << byDefault.out;
    expect(Run({"solve", "--limit", "3", two.string()}), {{two, 2, false, false, false}});
    // With a limit of 1 the search finds one solution but cannot tell whether it is the only one,
    // so "unique" has to stay false. Options may also follow the files.
    expect(Run({"solve", two.string(), "--limit", "1"}), {{two, 1, true, false, false}});
}

// The three playable cells are the primary columns and the two pieces the secondary ones; the
// stone gets none. The single cell fits at three anchors and the pair at two, which makes five
// rows.
TEST_F(LevelsTool, SolveWritesTheExactCoverMatrices) {
    const fs::path two = WriteLevel("two.json", "0,0|0,1|0,2|5,5,s|", "0,0-1,1|0,1-0,2-3,1|");
    const fs::path out = dir_ / "matrices" / "pack";
    // The output folder and its parent do not exist yet, so the tool has to create both. Matrices
    // are numbered by the position of the argument, so the same level given twice gives two files
    // and does not overwrite the first.
    const Result r = Run({"solve", "--dump-matrix", out.string(), two.string(), two.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"matrix_000.json", "matrix_001.json"}) {
        std::ifstream in(out / name);
        ASSERT_TRUE(in) << name;
        // Cells are columns in board order; a row for each piece and anchor where it fits.
        EXPECT_EQ(json::parse(in),
                  json::parse(R"({"file": ")" + two.string() + R"(", "primary": 3, "secondary": 2,
            "rows": [{"primary": [0], "secondary": [0]}, {"primary": [1], "secondary": [0]},
                     {"primary": [2], "secondary": [0]}, {"primary": [0, 1], "secondary": [1]},
                     {"primary": [1, 2], "secondary": [1]}]})"));
    }
}

TEST_F(LevelsTool, SolveReportsFaultsPerFileAndPrintsNothing) {
    const fs::path good = WriteLevel("good.json", "0,0|0,1|0,2|", "0,0-1,1|0,1-0,2-3,1|");
    const fs::path broken = WriteLevel("broken.json", "0,0|0,x|", "");
    const fs::path missing = dir_ / "missing.json";
    // The good level is solved, yet its line is withheld: a failed run leaves stdout empty, so a
    // script cannot mistake part of the results for all of them.
    const Result r = Run({"solve", good.string(), broken.string(), missing.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              broken.string() +
                  ": positions entry 1 \"0,x\": coordinate \"0,x\": row \"x\" is not a 32-bit integer\n" +
                  missing.string() + ": cannot open the file\n");
    // Running out of nodes is an error rather than a capped answer, because the count found so far
    // would say nothing definite about the level.
    ExpectError(Run({"solve", "--max-nodes", "1", good.string()}),
                good.string() + ": the search stopped at --max-nodes 1 before it was over");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"solve"},
                                               {"solve", "--limit", "0", good.string()},
                                               {"solve", "--limit", "two", good.string()},
                                               {"solve", "--limit", "-1", good.string()},
                                               {"solve", good.string(), "--limit"},
                                               {"solve", "--max-nodes", "1e3", good.string()},
                                               {"solve", "--level", good.string()}}) {
        const Result usage = Run(args);
        EXPECT_EQ(usage.status, 1);
        EXPECT_EQ(usage.out, "");
        EXPECT_NE(usage.err.find("usage:"), std::string::npos) << usage.err;
    }
}

TEST_F(LevelsTool, HelpListsEveryCommand) {
    const Result r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* command :
         {"parse FILE", "parse --positions", "shape", "board", "check", "solve", "generate", "--help"})
        EXPECT_NE(r.out.find(command), std::string::npos) << command;
}

TEST_F(LevelsTool, ShippedLevelsPassTheCheck) {
    std::vector<std::string> args = {"check"};
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(HEXFILL_TEST_ASSETS_DIR) / "levels")) {
        if (entry.path().extension() == ".json") args.push_back(entry.path().string());
    }
    // Without this, an assets folder with no levels would run "check" without files and end in a
    // usage error that hides the cause.
    ASSERT_GT(args.size(), 1u);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The first argument is the command itself, hence one less than the argument count.
    EXPECT_EQ(json::parse(r.out)["checked"].get<std::size_t>(), args.size() - 1);
}

TEST_F(LevelsTool, UsageErrorsPrintTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"unknown"},
        {"check"},
        {"parse"},
        {"parse", "a.json", "b.json"},
        {"parse", "--positions", "0,0|"},
        {"parse", "--positions", "0,0|", "--pieces", "", "--pieces", ""},
        {"parse", "--positions", "0,0|", "--pieces", "", "--extra", "x"},
        {"board", "a.json", "b.json"},
    };
    // Usage errors exit with 1, the same status as faulty levels, so the usage text on stderr is
    // what tells the two apart.
    for (const auto& args : cases) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage:\n  hexfill-levels parse FILE\n"), std::string::npos) << r.err;
    }
}

TEST_F(LevelsTool, RandomGivesTheSameSeededPiecesAsOftenAsAsked) {
    const std::vector<std::string> args = {
        "random", "--positions", "2,0|0,0|1,1|0,1|1,0|3,0,s|", "--pieces", "2", "--seed", "12345"};
    // The cells are given out of order and include a stone. The parse further down uses the five
    // playable cells alone, sorted.
    const Result first = Run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    const json out = json::parse(first.out);
    EXPECT_EQ(out["seed"], 12345);
    EXPECT_EQ(Run(args).out, first.out) << "the same seed, the same text";
    // Every playable cell (the stone is none) in exactly one of two pieces, with their tray places.
    const auto pieces = json::parse(
        Run({"parse", "--positions", "0,0|0,1|1,0|1,1|2,0|", "--pieces", out["pieces"].get<std::string>()})
            .out)["pieces"];
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]["tray"], json::parse("[1,2]"));
    EXPECT_EQ(pieces[1]["tray"], json::parse("[5,2]"));
    // Five cells in total, together with no cell left over, means that no cell is used twice.
    EXPECT_EQ(pieces[0]["cells"].size() + pieces[1]["cells"].size(), 5u);
    EXPECT_TRUE(out["cellsInNoPiece"].empty());

    // A chosen seed is shown, and given back it makes the same pieces, whatever 64-bit number it is.
    const std::vector<std::string> board = {"random", "--positions", "0,0|0,1|0,2|1,0|1,1|1,2|2,0|2,1|",
                                            "--pieces", "3"};
    // A chosen seed differs from run to run, so several runs reach more of the 64-bit range,
    // including values too large for a signed number. Reading the seed back as unsigned keeps
    // those intact.
    for (int run = 0; run < 8; ++run) {
        const Result unseeded = Run(board);
        ASSERT_EQ(unseeded.status, 0) << unseeded.err;
        const json chosen = json::parse(unseeded.out);
        ASSERT_TRUE(chosen["seed"].is_number_unsigned()) << "the chosen seed is shown";
        std::vector<std::string> again = board;
        again.insert(again.end(), {"--seed", std::to_string(chosen["seed"].get<std::uint64_t>())});
        const Result seeded = Run(again);
        ASSERT_EQ(seeded.status, 0) << seeded.err;
        EXPECT_EQ(json::parse(seeded.out)["pieces"], chosen["pieces"]);
    }
    // The largest 64-bit value. Passing it through a double anywhere would round it to 2^64 and
    // lose the seed; the list below starts refusing at exactly that next number.
    const Result top =
        Run({"random", "--positions", "0,0|", "--pieces", "1", "--seed", "18446744073709551615"});
    EXPECT_EQ(top.status, 0) << top.err;
    EXPECT_EQ(json::parse(top.out)["seed"], std::numeric_limits<std::uint64_t>::max());
    for (const char* bad : {"-4", "18446744073709551616", "12x", ""})
        ExpectError(Run({"random", "--positions", "0,0|", "--pieces", "1", "--seed", bad}),
                    "is not a whole number from 0 to 18446744073709551615");
    // A pieces text cannot hold a negative cell: such a board is refused rather than written unreadable.
    ExpectError(Run({"random", "--positions", "0,0|-1,2|0,1|", "--pieces", "1"}),
                "--positions has the cell -1,2");

    // A piece needs at least one cell, so two cells cannot make three pieces.
    ExpectError(Run({"random", "--positions", "0,0|0,1|", "--pieces", "3"}), "cannot make 3 pieces of 2");
    ExpectError(Run({"random", "--positions", "0,0|", "--pieces", "x"}), "is not a number");
}

// A small pack, as the shipped one is made: twice with one seed gives the same bytes, the written
// levels pass the check and the solver, and level files of the pack's naming that the new catalogue
// does not list are removed (others are left alone).
TEST_F(LevelsTool, GenerateWritesTheSameCheckedPackForTheSameSeed) {
    // Maps each file's path relative to the root to its bytes, so two states of the folder compare
    // with one ==. The generic form uses '/' on every platform, as the keys looked up below do.
    auto readAll = [](const fs::path& root) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    };
    const fs::path out = dir_ / "pack";
    fs::create_directories(out / "levels" / "world_0");
    // With two levels per world this name is not in the new catalogue, so the file must go, while
    // the text file beside it must stay.
    std::ofstream(out / "levels" / "world_0" / "level_07.json") << "{}";
    std::ofstream(out / "levels" / "world_0" / "notes.txt") << "kept";

    const Result first = Run({"generate", "--seed", "4", "--out", out.string(), "--levels", "2"});
    ASSERT_EQ(first.status, 0) << first.err;
    const json summary = json::parse(first.out);
    EXPECT_EQ(summary["seed"], 4);
    // Four worlds of two levels and the catalogue: 4 * 2 + 1 = 9. The folder then holds 10 files
    // because of the kept notes.
    EXPECT_EQ(summary["files"], 9);
    ASSERT_EQ(summary["worlds"].size(), 4u);
    EXPECT_EQ(summary["worlds"][3]["levels"], 2);
    const auto written = readAll(out);
    EXPECT_EQ(written.size(), 10u) << "eight levels, the catalogue and the notes";
    EXPECT_FALSE(written.contains("levels/world_0/level_07.json"));
    EXPECT_EQ(written.at("levels/world_0/notes.txt"), "kept");

    // Runs over the finished pack, so it shows both that the seed decides every byte and that a
    // rerun neither removes nor adds files.
    const Result again = Run({"generate", "--seed", "4", "--out", out.string(), "--levels", "2"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(readAll(out), written);

    std::vector<std::string> levels;
    // The catalogue shares the levels' extension but is not a level, and the checker would report
    // it as faulty.
    for (const auto& [path, text] : written)
        if (path.ends_with(".json") && path != "catalogue.json") levels.push_back((out / path).string());
    ASSERT_EQ(levels.size(), 8u);
    std::vector<std::string> check = {"check"};
    check.insert(check.end(), levels.begin(), levels.end());
    const Result checked = Run(check);
    EXPECT_EQ(checked.status, 0) << checked.err;
    std::vector<std::string> solve = {"solve"};
    solve.insert(solve.end(), levels.begin(), levels.end());
    const Result solved = Run(solve);
    ASSERT_EQ(solved.status, 0) << solved.err;
    std::istringstream lines(solved.out);
    for (std::string line; std::getline(lines, line);) {
        const json answer = json::parse(line);
        EXPECT_GE(answer["solutions"].get<int>(), 1) << line;
        // Levels of world_0 may have several solutions and need just one; those of the other
        // worlds must have exactly one.
        if (answer["file"].get<std::string>().find("world_0") == std::string::npos) {
            EXPECT_TRUE(answer["unique"].get<bool>()) << line;
        }
    }

    ExpectError(Run({"generate", "--seed", "4"}), "--out");
    ExpectError(Run({"generate", "--seed", "x", "--out", out.string()}), "--seed");
    ExpectError(Run({"generate", "--seed", "4", "--out", out.string(), "--levels", "100"}), "--levels");
}

}  // namespace
