#pragma once
// Small files of the outside services in the data folder, written so that a crash or a full disk
// leaves either the old file or the new one, never half of one (they are read with BoundedFile).
#include <string>

namespace engine {

// Writes `contents` to a temporary file beside `path` and renames it over `path`; creates the folder
// when it is missing. Returns false (and leaves `path` as it was) when any step fails.
bool WriteFileAtomically(const std::string& path, const std::string& contents);

}  // namespace engine
