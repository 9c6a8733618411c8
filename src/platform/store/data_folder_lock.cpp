#include "platform/store/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

DataFolderLock::Attempt DataFolderLock::Acquire(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = fs::path(folder) / FILE_NAME;

    // Close-on-exec: a program the game starts (the browser for a web address) must not inherit the
    // lock and keep it after the game has gone.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int openError = errno;
    // A lock file that is there but may not be written still carries a lock.
    if (fd < 0 && (openError == EACCES || openError == EROFS || openError == EPERM))
        fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    Attempt attempt;
    if (fd < 0) {
        attempt.problem = "cannot open " + file.string() + ": " + std::strerror(openError);
        return attempt;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            attempt.heldElsewhere = true;
        } else {
            attempt.problem = "cannot lock " + file.string() + ": " + std::strerror(error);
        }
        return attempt;
    }
    attempt.lock = std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
    return attempt;
}

DataFolderLock::~DataFolderLock() {
    close(fd_);  // closing the only descriptor lets the lock go
}

}  // namespace engine
