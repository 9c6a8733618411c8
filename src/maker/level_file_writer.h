#pragma once
// Writing the maker's levels to their files in its levels folder, and listing them in its catalogue.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "rules/game_level.h"

namespace hexfill {

class LevelWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Replaces `path` with `text` whole or not at all (engine::WriteFileAtomically), for the maker's
// controls, whose failures are exceptions the engine logs. Throws LevelWriteError naming the file and
// the reason; the old file is then untouched.
void WriteMakerFile(const std::filesystem::path& path, std::string_view text);

// A level file's text in the shipped levels' form: {"positions": "...", "pieces": "..."}, indented.
std::string LevelFileText(const GameLevel& level);

// Lists `levelPath` (relative to the catalogue's folder) at the end of the world with id `worldId` in
// the catalogue file, adding that world at the end when there is none, and the file when there is
// none yet. False, leaving the file alone, when some world already lists the level. Written with
// WriteMakerFile; throws LevelWriteError when the catalogue cannot be read or written.
bool AddToCatalogue(const std::filesystem::path& catalogueFile, int32_t worldId,
                    const std::string& levelPath);

}  // namespace hexfill
