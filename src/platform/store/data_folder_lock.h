#pragma once
// Keeps a second copy of the game off a data folder while this one uses it, so that two copies never
// fight over one store. The guard is an exclusive lock that the operating system holds for this
// process on "hexfill.lock" in the folder: it goes when the lock is destroyed or when the process ends
// in any way (a crash, a kill), so it never outlives the copy that took it.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class DataFolderLock {
  public:
    static constexpr std::string_view FILE_NAME = "hexfill.lock";

    struct Attempt {
        std::unique_ptr<DataFolderLock> lock;  // set when this process holds the folder now
        bool heldElsewhere = false;            // another process holds it
        std::string problem;                   // why there is no lock, when neither holds it
    };

    // Takes the lock on `folder`, creating the folder and the lock file when they are missing. A
    // folder where no lock file can be made (read-only, impossible to create) yields no lock and no
    // holder: such a folder cannot take saves either, so there is nothing to fight over.
    static Attempt Acquire(const std::string& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
