#pragma once
// Writes what the game receives to a recording file as it happens, one line per event, each line
// flushed at once so that a crash leaves every event before it in the file.
#include <fstream>
#include <string>

#include "platform/engine/input/input_recording.h"

namespace engine {

class InputRecorder {
  public:
    // Creates (or empties) the file; false with the reason in *why when it cannot be written.
    bool Open(const std::string& file, std::string* why = nullptr);

    // The event at `t` seconds since the first frame, on a screen of this size. Key releases are not
    // kept: a recording holds presses.
    void Record(double t, const EngineInput& input, Vec2i screen);

    // False once a line could not be written; nothing more is written then.
    bool ok() const { return ok_; }
    const std::string& file() const { return file_; }

  private:
    std::string file_;
    std::ofstream out_;
    bool ok_ = false;
};

}  // namespace engine
