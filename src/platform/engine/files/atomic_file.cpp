#include "platform/engine/files/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// What failed, and errno's word for why.
std::string Reason(const std::string& step) {
    return step + ": " + std::strerror(errno);
}

// A name beside the target that no other writer, in this process or another, uses at the same time.
std::string TemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return (target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                                    "-" + std::to_string(++counter)))
        .string();
}

bool WriteAll(const std::string& file, std::string_view contents, std::string* why) {
    // O_EXCL: never through a link or a file someone else left under this name.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(why, Reason("cannot create the temporary file " + file));
    const char* at = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string reason = n < 0 ? Reason("cannot write " + file) : "nothing written to " + file;
            ::close(fd);
            return Fail(why, reason);
        }
        at += n;
        left -= size_t(n);
    }
    return ::close(fd) == 0 || Fail(why, Reason("cannot write " + file));
}

// The data must be on the disk before the rename makes it the file, or a power cut could leave the
// name on an empty file.
bool SyncFile(const std::string& file, std::string* why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(why, Reason("cannot open the temporary file " + file));
    const bool synced = ::fsync(fd) == 0;
    const std::string reason = synced ? std::string() : Reason("cannot flush " + file + " to the disk");
    ::close(fd);
    return synced || Fail(why, reason);
}

bool TakeName(const std::string& temporary, const std::string& path, bool replace, std::string* why) {
    if (replace)
        return ::rename(temporary.c_str(), path.c_str()) == 0 || Fail(why, Reason("cannot rename it"));
    // A hard link fails when the name is taken, where a rename would replace the file.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (errno == EEXIST) return Fail(why, "a file of that name is there");
    // A file system without hard links: take the name only while it is free.
    std::error_code ec;
    if (fs::exists(path, ec) || ec) return Fail(why, "a file of that name is there");
    return ::rename(temporary.c_str(), path.c_str()) == 0 || Fail(why, Reason("cannot rename it"));
}

// Makes the rename itself survive a power cut. A folder that cannot be flushed still holds the new
// file, so this is no failure of the write.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* why,
                         const AtomicWriteOptions& options) {
    return WriteFileAtomically(
        path,
        [contents](const std::string& temporary, std::string* reason) {
            return WriteAll(temporary, contents, reason);
        },
        why, options);
}

bool WriteFileAtomically(const std::string& path, const FileFiller& fill, std::string* why,
                         const AtomicWriteOptions& options) {
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return Fail(why, "cannot make the folder " + target.parent_path().string() + ": " + ec.message());
    }
    const std::string temporary = TemporaryBeside(target);
    // Left by a process of the same number that died mid-write: it is nobody's file now.
    ::unlink(temporary.c_str());
    std::string reason;
    bool ok = fill(temporary, &reason) && SyncFile(temporary, &reason);
    if (ok && options.beforeRename) options.beforeRename();
    ok = ok && TakeName(temporary, path, options.replace, &reason);
    if (!ok) {
        ::unlink(temporary.c_str());
        return Fail(why, reason.empty() ? "not written" : reason);
    }
    SyncFolder(target.parent_path());
    return true;
}

}  // namespace engine
