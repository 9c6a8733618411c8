#pragma once
// The game's command line:
//   hexfill [--level FILE | --showcase] [--device NAME] [--screenshot FILE [--frames N]]
//           [--record FILE] [--replay FILE] [--autoplay N [--window]] [--help]
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdl/sdl_app.h"
#include "scenes/game_setup.h"

namespace hexfill {

// A command line the game does not understand; the message says what is wrong.
class CommandLineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// --autoplay N [--window]: the game plays its next N levels by itself, headless unless --window.
struct AutoplayOptions {
    int levels = 0;  // 0: no autoplay
    bool window = false;
};

struct CommandLine {
    engine::SdlAppOptions app;
    scenes::GameOptions game;
    AutoplayOptions autoplay;
    bool help = false;  // --help or -h: print the usage and do nothing else
};

// Reads the autoplay options at rest[i] ("--autoplay N", "--autoplay=N", "--window"), moving i past
// a separate value. False when rest[i] is none of them; throws CommandLineError for a bad count.
bool ParseAutoplayOption(const std::vector<std::string>& rest, std::size_t& i, AutoplayOptions& autoplay);
// Throws CommandLineError for autoplay options that make no sense with the rest of the line.
void CheckAutoplayOptions(const CommandLine& line);

// Reads argv (argv[0] is the program). Throws CommandLineError for an unknown option, an option
// without its value, and options that make no sense together.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage text that --help prints: every option, one line each.
std::string UsageText();

// Reads the command line into options and game. Returns nothing when the game should go on, or the
// exit status to end with: 0 after printing the usage for --help or the devices for --device list,
// 2 after printing what is wrong
// with the command line and the usage to stderr.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, engine::SdlAppOptions& options,
                                     scenes::GameOptions& game, AutoplayOptions* autoplay = nullptr);

}  // namespace hexfill
