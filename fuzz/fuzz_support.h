#pragma once
// What the fuzz targets of the outside services share: a scratch data folder, a quiet log, and a
// wait for a completion called on another thread.
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/engine/objects/log.h"

namespace hexfill::fuzzing {

// A folder of this process's own, gone when it ends. The first call also stops the log's copy to
// stderr, which would cost more than the reading it reports; each input empties the sink.
inline const std::filesystem::path& ScratchFolder(const char* name) {
    struct Scratch {
        std::filesystem::path path;
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Scratch scratch{std::filesystem::temp_directory_path() /
                                 (std::string(name) + "-" + std::to_string(::getpid()))};
    static const bool made = [] {
        engine::Log::SetEchoToStderr(false);
        return std::filesystem::create_directories(scratch.path);
    }();
    (void)made;
    engine::Log::Clear();
    return scratch.path;
}

// Calls `start` with a completion and waits until that is called, from whichever thread.
template <class Start>
void WaitForCompletion(Start start) {
    std::mutex mutex;
    std::condition_variable called;
    bool done = false;
    start([&] {
        std::lock_guard lock(mutex);
        done = true;
        called.notify_all();
    });
    std::unique_lock lock(mutex);
    called.wait(lock, [&] { return done; });
}

}  // namespace hexfill::fuzzing
