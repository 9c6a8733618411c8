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
#include "platform/store/key_value_store.h"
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
    const int status =
        engine::RunSdlApp(options, [&](engine::EngineHost& host) { hexfill::scenes::StartGame(host, game); });
    // Closing the store commits what the run wrote (the switches, the move counts).
    engine::KeyValueStore::ResetCurrent();
    return status;
}
