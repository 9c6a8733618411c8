#pragma once
// The data folder on IndexedDB. The browser's files live in memory; IndexedDB keeps a copy that
// outlives the tab (web_store.js). Before the game starts, the page takes the game's lock, so a
// second tab of the game is refused before it reads or writes anything, then reads the folder back
// from IndexedDB (Load). Every change to its files is sent to IndexedDB in the task that made it: at
// the end of the frame that made it (the folder's files are looked at after every frame, which costs
// a few in-memory stat calls), and when the page is hidden or left. Each write-back is one
// transaction: a browser killed during one loses that write-back, never the copy before it.
#include <functional>
#include <string>

namespace engine {

class WebStoreSync {
  public:
    explicit WebStoreSync(std::string folder);
    // Takes the game's lock, mounts the folder on IndexedDB and reads it back, then calls done (from
    // the browser's event loop, so the caller must return to it). A page refused the lock says so
    // on the page and never calls done.
    void Load(std::function<void()> done);
    // After a frame: sends what changed in the folder since the last write-back to IndexedDB.
    void SyncIfChanged();
    // When the page is going into the background or away: every file of the folder goes, and
    // IndexedDB is asked to have them on the disk before it calls the write done.
    void SyncNow();
    // Write-backs that finished and failed so far (for tests and the benchmark).
    static int CompletedSyncs();
    static int FailedSyncs();
    // The read-back finished (called from the page).
    void FinishLoad();

  private:
    std::string folder_;
    std::function<void()> done_;
};

}  // namespace engine
