#pragma once
// The data folder on IndexedDB. The browser's files live in memory; IndexedDB keeps a copy that
// outlives the tab. The folder is read back from IndexedDB once before the game starts (Load), and
// every change to its files is written there soon after it is made: at the end of the frame that
// made it (the store's own files are looked at after every frame, which costs a few in-memory stat
// calls), and at once when the page is hidden or left. A write to IndexedDB is asynchronous: one
// that the browser is killed during is lost, the copy before it stays whole.
#include <functional>
#include <string>

namespace engine {

class WebStoreSync {
  public:
    explicit WebStoreSync(std::string folder);
    // Mounts the folder on IndexedDB and reads it back, then calls done (from the browser's event
    // loop, so the caller must return to it).
    void Load(std::function<void()> done);
    // After a frame: writes the folder to IndexedDB when a file in it changed since the last write.
    void SyncIfChanged();
    // Writes the folder now (the page is going away or into the background).
    void SyncNow();
    // Writes that finished and failed so far (for tests and the benchmark).
    static int CompletedSyncs();
    static int FailedSyncs();
    // The read-back finished (called from the page).
    void FinishLoad();

  private:
    std::string Signature() const;

    std::string folder_;
    std::string lastSignature_;
    std::function<void()> done_;
};

}  // namespace engine
