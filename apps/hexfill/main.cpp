// hexfill: the game in a desktop window. `hexfill --help` lists the options.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "autoplay.h"
#include "command_line.h"
#include "hexfill/version.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/log.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_start_checks.h"
#include "rules/level_file.h"
#include "scenes/game_setup.h"

int main(int argc, char** argv) {
    if (hexfill::AsksForVersion(argc, argv)) return hexfill::PrintVersion("hexfill");
    engine::SdlAppOptions options;
    hexfill::scenes::GameOptions game;
    hexfill::AutoplayOptions autoplay;
    if (const std::optional<int> exitCode = hexfill::HandleCommandLine(argc, argv, options, game, &autoplay))
        return *exitCode;
    // Read and check the whole level before a window opens, so a bad file is a plain error on the
    // terminal and never a half-built board.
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
    const int status = autoplay.levels > 0 ? hexfill::RunAutoplay(autoplay, options, game)
                                           : engine::RunSdlApp(options, [&](engine::EngineHost& host) {
                                                 hexfill::scenes::StartGame(host, game);
                                             });
    hexfill::scenes::ClosePlayerData();
    return status;
}
