/*
 * Turns the program's arguments into settings for the window, the game and the self-playing run,
 * or into an exit status. HandleCommandLine is the entry: it has ParseCommandLine build a
 * CommandLine and copies the parts out only when the game should go on to start. The engine's
 * parser takes its arguments first, and the loop here reads what that leaves in order. Rules about
 * options that exclude or need each other are checked after the loop, so the order of arguments
 * does not matter to them. A mistake travels as a thrown CommandLineError up to HandleCommandLine.
 */
#include "command_line.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace hexfill {
namespace {

// Whether two file names lead to the same file (the second need not exist yet).
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    const std::filesystem::path first = std::filesystem::weakly_canonical(a, ec);
    if (ec) return false;
    const std::filesystem::path second = std::filesystem::weakly_canonical(b, ec);
    // If either name cannot be resolved the files count as different, so the caller raises no
    // complaint about them.
    return !ec && first == second;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    line.app.title = "hexfill";
    std::vector<std::string> rest;
    std::string error;
    if (!engine::ParseCommonArguments(argc, argv, line.app, rest, &error)) throw CommandLineError(error);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string_view arg = rest[i];
        if (arg == "--level" || arg.starts_with("--level=")) {
            std::string file;
            if (arg == "--level") {
                // "--level --showcase" forgot the file; it did not name one called --showcase.
                if (i + 1 >= rest.size() || rest[i + 1].starts_with("--"))
                    throw CommandLineError("--level needs a level file");
                // Steps over the file name too, so that the loop does not read it as an argument
                // of its own.
                file = rest[++i];
            } else {
                // Only the joined form can name a file that starts with two dashes:
                // "--level=--showcase" gives the file "--showcase".
                file = std::string(arg.substr(std::string_view("--level=").size()));
            }
            if (file.empty()) throw CommandLineError("--level needs a level file");
            // An empty levelFile means "not given yet", which holds because the line above refuses
            // empty names.
            if (!line.game.levelFile.empty()) throw CommandLineError("--level is given twice");
            line.game.levelFile = file;
        } else if (ParseAutoplayOption(rest, i, line.autoplay)) {
            continue;
        } else if (arg == "--showcase") {
            line.game.showcase = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else {
            throw CommandLineError("unknown argument " + std::string(arg));
        }
    }
    // Help and the device list skip the checks on combinations, so "--help --window" still prints
    // the help. An unknown argument has already thrown by now.
    if (line.help || line.app.listDevices) return line;
    if (line.game.showcase && !line.game.levelFile.empty())
        throw CommandLineError("--level and --showcase cannot be used together");
    // Frames are only counted for a screenshot; alone they would be silently ignored.
    if (line.app.screenshotFrames > 0 && line.app.screenshotFile.empty())
        throw CommandLineError("--frames needs --screenshot FILE");
    // Recording over the replay being played would lose it.
    if (!line.app.recordFile.empty() && !line.app.replayFile.empty() &&
        SameFile(line.app.recordFile, line.app.replayFile))
        throw CommandLineError("--record and --replay name the same file");
    CheckAutoplayOptions(line);
    return line;
}

// Returns false, with i and autoplay untouched, when the argument is not one of its own. On true,
// i stands on the last argument used, and the caller's loop moves on from there.
bool ParseAutoplayOption(const std::vector<std::string>& rest, std::size_t& i, AutoplayOptions& autoplay) {
    const std::string_view arg = rest[i];
    if (arg == "--window") {
        autoplay.window = true;
        return true;
    }
    if (arg != "--autoplay" && !arg.starts_with("--autoplay=")) return false;
    std::string count;
    if (arg == "--autoplay") {
        if (i + 1 >= rest.size()) throw CommandLineError("--autoplay needs a number of levels");
        // Whatever follows is taken as the count: "--autoplay --window" fails below with
        // "--window" quoted in the message.
        count = rest[++i];
    } else {
        count = std::string(arg.substr(std::string_view("--autoplay=").size()));
    }
    // Zero levels stands for "not asked for"; an accepted count is at least 1, so a second one is
    // noticed here.
    if (autoplay.levels > 0) throw CommandLineError("--autoplay is given twice");
    int levels = 0;
    const char* end = count.data() + count.size();
    // from_chars stops at the first character that does not fit, so "12x" yields 12 with ptr on
    // the "x"; comparing ptr with end refuses it. "-5" parses but falls below 1, and a number too
    // large for an int comes back as an error.
    const auto [ptr, error] = std::from_chars(count.data(), end, levels);
    if (count.empty() || error != std::errc() || ptr != end || levels < 1 || levels > 100000)
        throw CommandLineError("--autoplay needs a whole number of levels from 1 to 100000, not \"" + count +
                               "\"");
    autoplay.levels = levels;
    return true;
}

// Runs once the whole line is read, because --window may stand before the --autoplay it needs.
void CheckAutoplayOptions(const CommandLine& line) {
    if (line.autoplay.window && line.autoplay.levels == 0)
        throw CommandLineError("--window needs --autoplay N");
    if (line.autoplay.levels == 0) return;
    if (line.game.showcase || !line.game.levelFile.empty())
        throw CommandLineError(
            "--autoplay plays the saved progress; it cannot be used with --level or --showcase");
    if (!line.app.screenshotFile.empty())
        throw CommandLineError("--autoplay cannot be used with --screenshot");
}

std::string UsageText() {
    return "usage: hexfill [--level FILE | --showcase] [--device NAME] [--screenshot FILE [--frames N]]\n"
           "               [--record FILE] [--replay FILE] [--autoplay N [--window]] [--help | --version]\n"
           "  --level FILE        play this level file instead of the first level of the catalogue\n"
           "  --showcase          open the showcase of every widget and style\n"
           "  --device NAME       pose as a phone: its shape, platform and safe area; a screenshot is\n"
           "                      taken at its full resolution (--device list names the phones)\n"
           "  --screenshot FILE   run the game without waiting for input, write the last frame to FILE\n"
           "                      as a PNG and exit\n"
           "  --frames N          with --screenshot: the number of frames to run first (default 1)\n"
           "  --record FILE       write every pointer and key event the game receives to FILE, one JSON\n"
           "                      object per line\n"
           "  --replay FILE       feed the events of such a file to the game at their times (with\n"
           "                      --screenshot, on the frame clock: frame k is at k/60 s)\n"
           "  --autoplay N        play the next N levels of the saved progress by itself, headless, "
           "printing\n"
           "                      one JSON line per level; exits 0 once all N are done\n"
           "  --window            with --autoplay: play in the window\n"
           "  --help, -h          print this text and exit\n"
           "  --version           print the version and exit\n";
}

// An empty result means start the game with the filled-in options; a number is the status to exit
// with, and then the caller's options are left as they were.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, engine::SdlAppOptions& options,
                                     scenes::GameOptions& game, AutoplayOptions* autoplay) {
    CommandLine line;
    try {
        line = ParseCommandLine(argc, argv);
    } catch (const CommandLineError& e) {
        std::fprintf(stderr, "hexfill: %s\n%s", e.what(), UsageText().c_str());
        return 2;
    }
    if (line.help || line.app.listDevices) {
        std::fputs(line.help ? UsageText().c_str() : engine::DeviceProfileList().c_str(), stdout);
        // Output is buffered, so a failed write may only show at the flush; it then turns into
        // status 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    options = std::move(line.app);
    game = std::move(line.game);
    if (autoplay) *autoplay = line.autoplay;
    return std::nullopt;
}

}  // namespace hexfill
