// Preloaded into a process (LD_PRELOAD) to make chosen reads of one file fail with EIO, once each, as
// a disk that hiccups does: below SQLite, so the whole library meets the error as it would for real.
//   HEXFILL_EIO_FILE   the file's name (the last part of its path), e.g. "hexfill.db"
//   HEXFILL_EIO_READS  which reads of it fail, counted from 1 over the whole process: "2,3,4"
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsTheFile(int fd) {
    const char* wanted = std::getenv("HEXFILL_EIO_FILE");
    if (!wanted || !*wanted) return false;
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = 0;
    const char* name = std::strrchr(target, '/');
    return std::strcmp(name ? name + 1 : target, wanted) == 0;
}

bool FailsThisOne(long number) {
    const char* list = std::getenv("HEXFILL_EIO_READS");
    if (!list) return false;
    const std::string reads = std::string(",") + list + ",";
    return reads.find("," + std::to_string(number) + ",") != std::string::npos;
}

// True when this read of `fd` is one that must fail.
bool Fails(int fd) {
    static std::atomic<long> readsOfTheFile{0};
    if (!IsTheFile(fd)) return false;
    if (!FailsThisOne(++readsOfTheFile)) return false;
    errno = EIO;
    return true;
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    using Real = ssize_t (*)(int, void*, size_t, off_t);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pread"));
    if (Fails(fd)) return -1;
    return real(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
    using Real = ssize_t (*)(int, void*, size_t, off64_t);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pread64"));
    if (Fails(fd)) return -1;
    return real(fd, buffer, count, offset);
}
