/*
 * Puts a thin layer between SQLite and its default VFS and injects errors there. The constructor
 * fills two static tables, one for the VFS and one for its files, and registers the first as the
 * default; Open then wraps each real file in a ShimFile whose calls come back here. Read and Write
 * consult the shared state and either return an error code or pass the call on, while nearly
 * everything else is forwarded unchanged. The destructor makes the real VFS the default again.
 */
#include "platform/store/failing_disk_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace hexfill::test {
namespace {

// Shared by the callbacks and reset by each constructor. Only one FailingDiskVfs may live at a
// time: a second would find the shim itself as the default VFS and take it for the real one.
struct State {
    sqlite3_vfs* real = nullptr;
    int failuresLeft = 0;  // negative: without end
    int64_t fromOffset = 0;
    // Counts injected read errors only; refused writes are not added.
    int failed = 0;
    int errorCode = SQLITE_IOERR_READ;
    int writeError = 0;
};
State state;
sqlite3_vfs shimVfs;
sqlite3_io_methods shimMethods;

// Our file wraps the real one, which lives in the bytes right after it.
struct ShimFile {
    // Must stay first: SQLite sees only a sqlite3_file pointer, which the callbacks cast back to
    // ShimFile.
    sqlite3_file base;
    bool mainDb;
    bool written;  // a database or its log, whose writes a full disk refuses
};

// Steps over the ShimFile to the real file behind it; szOsFile in the constructor reserves room
// for both.
sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(ShimFile));
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    // The start of the read decides. With 2 failures from offset 32768, a read at 4096 passes, the
    // next two at 32768 or later fail, and those after them succeed.
    if (shim->mainDb && offset >= state.fromOffset && state.failuresLeft != 0) {
        // A negative count is left as it is, so it never reaches the 0 that ends the failures.
        if (state.failuresLeft > 0) --state.failuresLeft;
        ++state.failed;
        return state.errorCode;
    }
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Refused before the real file is touched, so the bytes on disk stay as they were.
    if (reinterpret_cast<ShimFile*>(f)->written && state.writeError != 0) return state.writeError;
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
// SQLITE_OK with a null pointer tells SQLite to fall back on xRead, where the faults are made.
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    *out = nullptr;  // no memory-mapped reads: every page comes through Read
    (void)f;
    (void)offset;
    (void)amount;
    return SQLITE_OK;
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    (void)f;
    (void)offset;
    (void)page;
    return SQLITE_OK;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // SQLite calls xClose after a failed open only when pMethods is set, so it starts out null.
    shim->base.pMethods = nullptr;
    shim->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    // Other files, such as temporary ones, can still be written while writeError is set.
    shim->written = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
    const int rc = state.real->xOpen(state.real, name, Real(file), flags, outFlags);
    // Goes by pMethods and not by rc: a real open that fails may still have set them, and that
    // file then needs its xClose. The lower version keeps SQLite from calling methods the real
    // file lacks.
    if (Real(file)->pMethods) {
        // Methods of the version the real file offers, at most the ones written above.
        shimMethods.iVersion = std::min(Real(file)->pMethods->iVersion, 3);
        shim->base.pMethods = &shimMethods;
    }
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return state.real->xDelete(state.real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return state.real->xAccess(state.real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return state.real->xFullPathname(state.real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return state.real->xDlOpen(state.real, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    state.real->xDlError(state.real, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return state.real->xDlSym(state.real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    state.real->xDlClose(state.real, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return state.real->xRandomness(state.real, size, out);
}
int Sleep(sqlite3_vfs*, int micros) {
    return state.real->xSleep(state.real, micros);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return state.real->xCurrentTime(state.real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    // SQLite allows a VFS to leave this method null.
    return state.real->xGetLastError ? state.real->xGetLastError(state.real, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return state.real->xCurrentTimeInt64(state.real, out);
}

}  // namespace

FailingDiskVfs::FailingDiskVfs(int failures, int64_t fromOffset, int errorCode) {
    // Registers the built-in VFS, so that the lookup below can find it even before any database
    // was opened.
    sqlite3_initialize();
    // Counters and error codes of an earlier instance must not carry over.
    state = State{};
    state.real = sqlite3_vfs_find(nullptr);
    if (!state.real) throw std::runtime_error("no default SQLite VFS");
    state.failuresLeft = failures;
    state.fromOffset = fromOffset;
    // 0 keeps the SQLITE_IOERR_READ that State starts with.
    if (errorCode != 0) state.errorCode = errorCode;

    shimMethods = sqlite3_io_methods{};
    shimMethods.xClose = Close;
    shimMethods.xRead = Read;
    shimMethods.xWrite = Write;
    shimMethods.xTruncate = Truncate;
    shimMethods.xSync = Sync;
    shimMethods.xFileSize = FileSize;
    shimMethods.xLock = Lock;
    shimMethods.xUnlock = Unlock;
    shimMethods.xCheckReservedLock = CheckReservedLock;
    shimMethods.xFileControl = FileControl;
    shimMethods.xSectorSize = SectorSize;
    shimMethods.xDeviceCharacteristics = DeviceCharacteristics;
    shimMethods.xShmMap = ShmMap;
    shimMethods.xShmLock = ShmLock;
    shimMethods.xShmBarrier = ShmBarrier;
    shimMethods.xShmUnmap = ShmUnmap;
    shimMethods.xFetch = Fetch;
    shimMethods.xUnfetch = Unfetch;

    shimVfs = sqlite3_vfs{};
    // Version 2 is the one that adds xCurrentTimeInt64; the system call methods of version 3 are
    // not offered.
    shimVfs.iVersion = 2;
    // SQLite allocates this many bytes per file: our part first, the real VFS's part after it.
    shimVfs.szOsFile = int(sizeof(ShimFile)) + state.real->szOsFile;
    shimVfs.mxPathname = state.real->mxPathname;
    shimVfs.zName = "hexfill-failing-disk";
    shimVfs.xOpen = Open;
    shimVfs.xDelete = Delete;
    shimVfs.xAccess = Access;
    shimVfs.xFullPathname = FullPathname;
    shimVfs.xDlOpen = DlOpen;
    shimVfs.xDlError = DlError;
    shimVfs.xDlSym = DlSym;
    shimVfs.xDlClose = DlClose;
    shimVfs.xRandomness = Randomness;
    shimVfs.xSleep = Sleep;
    shimVfs.xCurrentTime = CurrentTime;
    shimVfs.xGetLastError = GetLastError;
    shimVfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes it the default, which is what reaches code that opens a database without naming
    // a VFS.
    if (sqlite3_vfs_register(&shimVfs, 1) != SQLITE_OK) throw std::runtime_error("cannot install the VFS");
}

FailingDiskVfs::~FailingDiskVfs() {
    sqlite3_vfs_unregister(&shimVfs);
    // Registering it again with 1 makes the original VFS the default once more.
    sqlite3_vfs_register(state.real, 1);
}

int FailingDiskVfs::failed() const {
    return state.failed;
}

// Takes effect at the next write, also for files that are already open.
void FailingDiskVfs::FailWrites(int errorCode) {
    state.writeError = errorCode;
}

}  // namespace hexfill::test
