#include "platform/engine/files/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Without O_NONBLOCK, open() on a FIFO waits for a peer; with it, it returns at once and fstat tells
// what was opened. On a regular file the flag changes nothing.
// *size is the file's size when it opens.
int OpenWithoutWaiting(const std::string& path, int flags, BoundedFile::Status& status, std::string& why,
                       std::size_t* size = nullptr) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (size) *size = std::size_t(st.st_size);
        return fd;
    }
    // A FIFO opened for writing with no reader says ENXIO: it is no file either way.
    const bool notRegular = fd >= 0 || errno == ENXIO;
    status = notRegular        ? BoundedFile::Status::NotRegular
             : errno == ENOENT ? BoundedFile::Status::Missing
                               : BoundedFile::Status::Failed;
    why = notRegular ? "not a regular file" : std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
}

}  // namespace

BoundedFile::Result BoundedFile::Read(const std::string& path, std::size_t maxBytes) {
    Result result;
    std::size_t size = 0;
    const int fd = OpenWithoutWaiting(path, O_RDONLY, result.status, result.error, &size);
    if (fd < 0) return result;
    // The size may change while it is read: the limit holds for what is actually read.
    std::string contents;
    char block[1 << 16];
    while (size <= maxBytes) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = std::strerror(errno);
            break;
        }
        if (n == 0) {
            result.status = Status::Read;
            result.contents = std::move(contents);
            break;
        }
        contents.append(block, std::size_t(n));
        size = std::max(size, contents.size());
    }
    ::close(fd);
    if (size > maxBytes) {
        result.status = Status::TooLarge;
        result.error = "larger than " + std::to_string(maxBytes) + " bytes";
    }
    return result;
}

int BoundedFile::OpenForAppend(const std::string& path, std::string* why) {
    Status status;
    std::string reason;
    const int fd = OpenWithoutWaiting(path, O_WRONLY | O_APPEND | O_CREAT, status, reason);
    if (fd < 0 && why) *why = reason;
    return fd;
}

}  // namespace engine
