#pragma once
// Files written whole or not at all: whatever stops the process, or the machine, mid-write, the file
// under the name is the old one or the whole new one, never half of one. Every file the game, the
// maker and the front ends replace goes through here (the data folder's caches, the window's place,
// the maker's levels and screenshots).
//
// The new text goes to a temporary file beside the target (the same folder, so the rename stays
// within one file system), is flushed to the disk, and is then renamed over the target; the folder
// is flushed last, so the rename itself survives a power cut. Missing folders are made.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct AtomicWriteOptions {
    // False: the new file takes the name only while no file has it, and the write fails when one does
    // (a screenshot never replaces a picture that is there).
    bool replace = true;
    // Runs once the new file is whole on the disk, just before it takes the name: a test stops the
    // process here to see that the old file stays.
    std::function<void()> beforeRename;
};

// Writes the temporary file whose name it is given; false, with the reason in *why, when it cannot.
// For writers that only write to a named file, such as an image encoder.
using FileFiller = std::function<bool(const std::string& temporary, std::string* why)>;

// Writes `contents` as the file `path`. True when `path` holds them; false, with the reason in *why
// (when given), when any step fails, and then `path` is as it was and no temporary file is left.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* why = nullptr,
                         const AtomicWriteOptions& options = {});

// The same with the file's contents written by `fill`.
bool WriteFileAtomically(const std::string& path, const FileFiller& fill, std::string* why = nullptr,
                         const AtomicWriteOptions& options = {});

}  // namespace engine
