#pragma once
// Saves the screen with a transparent background when a hot key goes down: after the frame has been
// drawn, as "Screenshot<N>.png" in its folder, N counting up from 2. A picture never replaces a file
// that is there (a taken name moves on to the next number), and appears whole or not at all.
#include <cstdint>
#include <string>

#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/routine.h"

namespace hexfill {

class TransparencyCaptureToFile : public engine::Component {
  public:
    int captureHotkey = 'c';
    // Where the pictures go; empty: the working folder.
    std::string folder;

    // Takes a picture at the end of this frame, as the hot key does.
    void Capture();
    // The file written last; empty before the first.
    const std::string& lastWritten() const { return lastWritten_; }

  protected:
    void Update() override;

  private:
    engine::Routine CaptureAtEndOfFrame();
    void WriteNext();

    int32_t captureCount = 1;
    std::string lastWritten_;
};

}  // namespace hexfill
