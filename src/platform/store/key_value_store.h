#pragma once
// The game's preference store: typed values under text keys, kept in one SQLite file in the
// player's data folder. The database itself stays behind this header; game code sees only this.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The store's file name inside the data folder.
inline constexpr std::string_view STORE_FILE_NAME = "hexfill.db";

// Raised when the store's file cannot be opened or created at all, when a write is refused, or when
// no current store was set. The message names the file.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every key holds one value of one kind: an int, a float, a double or a string, whichever was set
// last. A getter of another kind than the one stored returns its default, exactly as for an absent
// key: a value is never reinterpreted as another kind. Reading never writes anything, not even the
// default.
//
// Writes collect in one transaction from the first write after a flush until Flush() (or the
// destructor). Until then they are visible to this store's reads but not on disk; a crash loses all
// of them together and never leaves half of one.
//
// Keys and texts are byte strings: any bytes round-trip, quotes and SQL characters included.
// One store per file per process; all calls come from the main thread.
class KeyValueStore {
  public:
    // Opens the store at `path`, creating the file and its folder when they are missing. A file that
    // is not a usable store (not a database, damaged, or a database of another shape) is logged as an
    // error, kept under "<name>.bad-<UTC time>" and replaced by a fresh store. Throws StoreError when
    // no store can be opened or created at `path`.
    static std::unique_ptr<KeyValueStore> Open(const std::string& path);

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

    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits the writes made since the last flush. Throws StoreError when the commit fails.
    void Flush();

    // The absolute path of the store's file.
    const std::string& Path() const;

    // The process-wide store behind the game's static preference helpers. SetCurrent replaces (and so
    // flushes and closes) any earlier one; ResetCurrent flushes and closes it.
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
