#pragma once
// An SQLite VFS that passes everything to the system's own VFS, except that some reads of main
// database files fail with SQLITE_IOERR_READ (a disk that hiccups), and, while asked to, every write
// of a database or its log fails (a disk that is full): for real, under SQLite's own recovery logic. While
// installed it is the default VFS, so code that opens databases the normal way goes through it.
#include <cstdint>

namespace hexfill::test {

class FailingDiskVfs {
  public:
    // Reads that start at `fromOffset` or later fail, `failures` times in all (then they succeed
    // again); a negative count fails them for as long as the VFS is installed. They fail with
    // `errorCode`, SQLITE_IOERR_READ when 0; SQLITE_IOERR_CORRUPTFS is what the system's own VFS
    // makes of an EIO, and newer SQLite hands that on as SQLITE_CORRUPT, a damaged file.
    FailingDiskVfs(int failures, int64_t fromOffset = 0, int errorCode = 0);
    ~FailingDiskVfs();
    FailingDiskVfs(const FailingDiskVfs&) = delete;
    FailingDiskVfs& operator=(const FailingDiskVfs&) = delete;

    int failed() const;  // how many reads failed so far

    // From now on every write fails with `errorCode` (SQLITE_FULL for a full disk); 0 lets them
    // through again, as when space is freed.
    void FailWrites(int errorCode);
};

}  // namespace hexfill::test
