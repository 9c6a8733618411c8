#pragma once
// Small files of the outside services in the data folder, written so that a crash or a full disk
// leaves either the old file or the new one, never half of one.
#include <optional>
#include <string>

namespace engine {

// Writes `contents` to a temporary file beside `path` and renames it over `path`; creates the folder
// when it is missing. Returns false (and leaves `path` as it was) when any step fails.
bool WriteFileAtomically(const std::string& path, const std::string& contents);
// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace engine
