#pragma once
// Files that anyone may have put in the data folder, or named on the command line, read and appended
// to without trusting what they are. Only a regular file is used: a FIFO, a device or a folder under
// the expected name is refused at once, never waited on (opening a FIFO blocks until someone opens
// its other end, which may be never). A read takes at most a given number of bytes, so a file that has
// grown huge costs neither the memory nor the time to read it.
#include <cstddef>
#include <string>

namespace engine {

class BoundedFile {
  public:
    enum class Status {
        Read,        // `contents` holds the whole file
        Missing,     // there is no file of that name
        NotRegular,  // a FIFO, a device, a folder...: not opened for reading
        TooLarge,    // longer than the limit; nothing of it is kept
        Failed,      // it could not be opened or read
    };

    struct Result {
        Status status = Status::Failed;
        std::string contents;
        std::string error;  // why it was not read, for a log line; empty when it was

        bool ok() const { return status == Status::Read; }
    };

    static Result Read(const std::string& path, std::size_t maxBytes);

    // Opens `path` for appending, creating it when missing: a file descriptor, or -1 with the reason
    // in *why when the name is taken by something that is not a regular file or cannot be opened.
    static int OpenForAppend(const std::string& path, std::string* why);
};

}  // namespace engine
