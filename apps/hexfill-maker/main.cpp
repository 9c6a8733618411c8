// hexfill-maker: the level maker in a desktop window. `hexfill-maker --help` lists the options and
// the keys.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "hexfill/version.h"
#include "maker/make_level_controller.h"
#include "maker/maker_controls.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_start_checks.h"
#include "rules/grid_coord.h"
#include "scenes/maker_scene.h"
#include "scenes/maker_setup.h"

namespace {

// Built on each call, not kept as a constant, because the list of keys comes from
// MakerShortcutsHelp, so the text follows the shortcuts that function reports. It goes to stdout
// for --help and to stderr after a wrong command line.
std::string UsageText() {
    return "usage: hexfill-maker [--world N] [--level M] [--levels DIR] [--screenshot FILE [--frames N]]\n"
           "                     [--help | --version]\n"
           "  --world N, --level M  edit this level (MakeLevels/World_N/Level_M.json in the levels\n"
           "                        folder, or a shipped one of that name under assets/); without them\n"
           "                        the maker opens the level it was closed on (World 1 Level 1 at\n"
           "                        first). A level with no file yet opens empty.\n"
           "  --levels DIR          the folder \"write file\" writes the levels and their catalogue.json\n"
           "                        to (default: levels/ in the maker's data folder); the shipped\n"
           "                        assets/ change only when DIR names them\n"
           "  --screenshot FILE     run without waiting for input, write the last frame to FILE as a PNG\n"
           "                        and exit\n"
           "  --frames N            with --screenshot: the number of frames to run first (default 1)\n"
           "  --help, -h            print this text and exit\n"
           "  --version             print the version and exit\n"
           "\n"
           "Click top-board cells to switch them on, make pieces, drag them on the bottom board, save,\n"
           "then write the file (its path is logged); play it with: hexfill --level FILE\n"
           "\n"
           "Keys (each presses its button):\n" +
           hexfill::MakerShortcutsHelp();
}

// What Parse hands to main. An empty optional means the option was not given, which keeps "no
// level asked for" apart from any number a user may type.
struct MakerLine {
    engine::SdlAppOptions app;
    std::optional<int32_t> world, level;
    std::optional<std::string> levels;
    bool help = false;
};

// Throws a message for the terminal on a wrong command line.
MakerLine Parse(int argc, const char* const* argv) {
    // The window's title and size are set before ParseCommonArguments receives line.app, so
    // whatever it stores there comes on top of them. The arguments it leaves in `rest` are the
    // maker's own and are read by the loop.
    MakerLine line;
    line.app.title = "hexfill maker";
    line.app.width = hexfill::scenes::MAKER_WINDOW_WIDTH;
    line.app.height = hexfill::scenes::MAKER_WINDOW_HEIGHT;
    line.app.fitToScreen = true;  // a small laptop screen must still show the status line
    std::vector<std::string> rest;
    std::string error;
    if (!engine::ParseCommonArguments(argc, argv, line.app, rest, &error)) throw error;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a wrong argument later on the line is still
            // reported in place of the help.
            line.help = true;
        } else if (arg == "--world" || arg == "--level") {
            // A reference to the field itself, so the check for a repeat and the assignment below
            // serve both options.
            std::optional<int32_t>& slot = arg == "--world" ? line.world : line.level;
            int value = 0;
            if (i + 1 >= rest.size() || !hexfill::TryParseInt32(rest[i + 1], value))
                throw arg + " needs a whole number";
            if (slot) throw arg + " is given twice";
            slot = value;
            ++i;
        } else if (arg == "--levels") {
            // A following option is not taken for the folder: `--levels --help` is refused and
            // does not write to a folder called "--help".
            if (i + 1 >= rest.size() || rest[i + 1].empty() || rest[i + 1].starts_with("--"))
                throw std::string("--levels needs a folder");
            // The literal is wrapped because main catches std::string only. A bare literal would
            // be thrown as const char*, miss that handler and end the program.
            if (line.levels) throw std::string("--levels is given twice");
            line.levels = rest[++i];
        } else {
            throw "unknown argument " + arg;
        }
    }
    // Tested after all arguments are read, so the two options may come in either order.
    if (line.app.screenshotFrames > 0 && line.app.screenshotFile.empty())
        throw std::string("--frames needs --screenshot FILE");
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (hexfill::AsksForVersion(argc, argv)) return hexfill::PrintVersion("hexfill-maker");
    MakerLine line;
    try {
        line = Parse(argc, argv);
    } catch (const std::string& message) {
        std::fprintf(stderr, "hexfill-maker: %s\n%s", message.c_str(), UsageText().c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(UsageText().c_str(), stdout);
        // The flush shows whether the text really got out; if not, the exit status is 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Opened after the command line is accepted, so --help and a wrong argument never touch the
    // maker's data. A refusal ends with status 3, apart from the 2 of a wrong command line.
    const hexfill::scenes::MakerStart data = hexfill::scenes::OpenMakerData(engine::DesktopDataDirectory());
    if (data.refused) {
        std::fprintf(stderr, "hexfill-maker: %s\n", data.message.c_str());
        return 3;
    }
    // The folder and the level are both settled before RunSdlApp, whose callback starts the maker
    // scene.
    if (line.levels) hexfill::MakeLevelController::SetLevelsFolder(*line.levels);
    hexfill::scenes::ChooseMakerLevel(line.world, line.level);
    const int status =
        engine::RunSdlApp(line.app, [](engine::EngineHost& host) { hexfill::scenes::StartMaker(host); });
    // Runs once the app has returned, whatever its status, which is kept aside to be the exit
    // status.
    hexfill::scenes::CloseMakerData();
    return status;
}
