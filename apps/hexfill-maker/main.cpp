// hexfill-maker: the level maker in a desktop window. `hexfill-maker --help` lists the options and
// the keys.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "maker/maker_controls.h"
#include "platform/engine/engine_host.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_start_checks.h"
#include "rules/grid_coord.h"
#include "scenes/maker_scene.h"
#include "scenes/maker_setup.h"

namespace {

std::string UsageText() {
    return "usage: hexfill-maker [--world N] [--level M] [--screenshot FILE [--frames N]] [--help]\n"
           "  --world N, --level M  edit this level (MakeLevels/World_N/Level_M under assets/); without\n"
           "                        them the maker opens the level it was closed on (World 1 Level 1 at\n"
           "                        first). A level with no file yet opens empty.\n"
           "  --screenshot FILE     run without waiting for input, write the last frame to FILE as a PNG\n"
           "                        and exit\n"
           "  --frames N            with --screenshot: the number of frames to run first (default 1)\n"
           "  --help, -h            print this text and exit\n"
           "\n"
           "Click top-board cells to switch them on, make pieces, drag them on the bottom board, save,\n"
           "then write the file; play it with: hexfill --level assets/MakeLevels/World_N/Level_M.json\n"
           "\n"
           "Keys (each presses its button):\n" +
           hexfill::MakerShortcutsHelp();
}

struct MakerLine {
    engine::SdlAppOptions app;
    std::optional<int32_t> world, level;
    bool help = false;
};

// Throws a message for the terminal on a wrong command line.
MakerLine Parse(int argc, const char* const* argv) {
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
            line.help = true;
        } else if (arg == "--world" || arg == "--level") {
            std::optional<int32_t>& slot = arg == "--world" ? line.world : line.level;
            int value = 0;
            if (i + 1 >= rest.size() || !hexfill::TryParseInt32(rest[i + 1], value))
                throw arg + " needs a whole number";
            if (slot) throw arg + " is given twice";
            slot = value;
            ++i;
        } else {
            throw "unknown argument " + arg;
        }
    }
    if (line.app.screenshotFrames > 0 && line.app.screenshotFile.empty())
        throw std::string("--frames needs --screenshot FILE");
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    MakerLine line;
    try {
        line = Parse(argc, argv);
    } catch (const std::string& message) {
        std::fprintf(stderr, "hexfill-maker: %s\n%s", message.c_str(), UsageText().c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(UsageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const hexfill::scenes::MakerStart data = hexfill::scenes::OpenMakerData(engine::DesktopDataDirectory());
    if (data.refused) {
        std::fprintf(stderr, "hexfill-maker: %s\n", data.message.c_str());
        return 3;
    }
    hexfill::scenes::ChooseMakerLevel(line.world, line.level);
    const int status =
        engine::RunSdlApp(line.app, [](engine::EngineHost& host) { hexfill::scenes::StartMaker(host); });
    hexfill::scenes::CloseMakerData();
    return status;
}
