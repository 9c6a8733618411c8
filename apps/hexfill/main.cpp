// hexfill: the game in a desktop window.
//   hexfill [--level FILE] [--showcase] [--screenshot FILE --frames N]
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine_host.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_start_checks.h"
#include "rules/level_file.h"
#include "scenes/game_setup.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: hexfill [--level FILE] [--showcase] [--screenshot FILE --frames N]\n"
                 "  --level FILE        play this level file instead of the first level\n"
                 "  --showcase          open the showcase of every widget and style\n"
                 "  --screenshot FILE   run --frames N frames, write the last one as a PNG and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
    engine::SdlAppOptions options;
    options.title = "hexfill";
    std::vector<std::string> rest;
    std::string error;
    if (!engine::ParseCommonArguments(argc, argv, options, rest, &error)) {
        std::fprintf(stderr, "hexfill: %s\n", error.c_str());
        Usage();
        return 2;
    }
    hexfill::scenes::GameOptions game;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--level" && i + 1 < rest.size()) {
            game.levelFile = rest[++i];
        } else if (rest[i] == "--showcase") {
            game.showcase = true;
        } else if (rest[i] == "--help" || rest[i] == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "hexfill: unknown argument %s\n", rest[i].c_str());
            Usage();
            return 2;
        }
    }
    // Read the level before a window opens, so a bad file is a plain error on the terminal.
    try {
        hexfill::scenes::PrepareGame(game);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hexfill: %s\n", e.what());
        return 1;
    }
    // Take the data folder before a window opens: a second copy of the game stops here.
    const hexfill::scenes::PlayerDataStart data =
        hexfill::scenes::OpenPlayerData(engine::DesktopDataDirectory());
    if (data.refused) {
        std::fprintf(stderr, "hexfill: %s\n", data.message.c_str());
        engine::ShowErrorMessageBox("hexfill", data.message);
        return 3;
    }
    const int status =
        engine::RunSdlApp(options, [&](engine::EngineHost& host) { hexfill::scenes::StartGame(host, game); });
    hexfill::scenes::ClosePlayerData();
    return status;
}
