#pragma once
// The game's preference store: typed values under text keys, kept in one SQLite file in the
// player's data folder. The database itself stays behind this header; game code sees only this.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The store's file name inside the data folder.
inline constexpr std::string_view STORE_FILE_NAME = "hexfill.db";

// Raised when the store's file cannot be opened or created at all, when a write is refused, or when
// no current store was set. The message names the file; reason() says in a few plain words what is
// wrong ("the data folder is read-only"), for a notice the player reads.
class StoreError : public std::runtime_error {
  public:
    explicit StoreError(const std::string& message, std::string reason = {})
        : std::runtime_error(message), reason_(reason.empty() ? std::string(message) : std::move(reason)) {}
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

// Every key holds one value of one kind: an int, a float, a double or a string, whichever was set
// last. A getter of another kind than the one stored returns its default, exactly as for an absent
// key: a value is never reinterpreted as another kind. Reading never writes anything, not even the
// default.
//
// Every write is its own transaction, committed before the call returns: a crash or a killed process
// never loses a write that returned, and never leaves half of one. No lock on the file is held
// between calls, so nothing waits on the store from one frame to the next. The file keeps a
// write-ahead log that is synced at checkpoints rather than at every commit; Flush() makes all
// writes so far survive a power cut too (see Flush).
//
// Keys and texts are byte strings: any bytes round-trip, quotes and SQL characters included.
// One store per file per process; all calls come from the main thread.
class KeyValueStore {
  public:
    // Opens the store at `path`, creating the file and its folder when they are missing, and proves
    // at once that it can be written. A file that SQLite finds is not a database or is damaged, or a
    // database of another shape, is logged as an error, kept under "<name>.bad-<UTC time>" and
    // replaced by a fresh store. A read that fails with an I/O error is tried again a few times and
    // never costs the file: when it goes on failing, or when the file or its folder cannot be
    // written, read or created, Open throws StoreError and leaves the file as it was.
    static std::unique_ptr<KeyValueStore> Open(const std::string& path);
    // A store that lives in memory only, for a run that cannot save: it works like any other store,
    // forgets everything when it closes, and tells why in NotSavingReason(). When `savedFile` names a
    // store that can still be read, its values are read (never written) into it first, so that a run
    // that cannot save still plays the player's own progress.
    static std::unique_ptr<KeyValueStore> OpenInMemory(const std::string& notSavingReason,
                                                       const std::string& savedFile = {});

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, int32_t value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value);
    double GetDouble(std::string_view key, double defaultValue = 0.0) const;
    void SetDouble(std::string_view key, double value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);

    // The value under `key` whatever its kind, as text (an int in decimal, a float or double in its
    // shortest decimal form, a string as it is), with the kind's name ("int", "float", "double",
    // "string"); nothing when the key is absent. For keeping a value that is not of the kind its
    // reader expects, rather than losing it.
    struct AnyValue {
        std::string kind;
        std::string text;
    };
    std::optional<AnyValue> GetAny(std::string_view key) const;

    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Syncs every write so far to the disk, so that a power cut or a crash of the whole system keeps
    // them too (each write already survives the end of the process when its call returns). Costs a
    // few disk syncs: for moments such as the app going to the background, not for every frame.
    // Throws StoreError when the disk refuses.
    void Flush();

    // The absolute path of the store's file; empty for a store in memory.
    const std::string& Path() const;
    // False for a store in memory: nothing written to it outlives the run.
    bool SavesToDisk() const;
    // Why a store in memory was used instead of the file; empty for a store on disk.
    const std::string& NotSavingReason() const;
    // Why writes are held back in memory right now ("the disk is full"); empty while they reach the
    // file. A write the disk has no room for does not throw: it is kept, read back by the getters, and
    // written with the next write (or Flush) that finds room; what is still kept at close is lost,
    // with an error line.
    const std::string& HeldBackReason() const;

    // The process-wide store behind the game's static preference helpers. SetCurrent replaces (and so
    // closes) any earlier one; ResetCurrent closes it.
    static void SetCurrent(std::unique_ptr<KeyValueStore> store);
    static KeyValueStore& Current();  // throws StoreError when none was set
    static bool HasCurrent();
    static void ResetCurrent();

  private:
    struct Impl;
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The folder that holds the store: HEXFILL_DATA_DIR when it is set and not empty, else the folder
// the platform names for the app's data (`platformDir`).
std::string ResolveDataDirectory(const std::string& platformDir);

}  // namespace engine
