// Any bytes as a recording of the player's input. Only InputRecordingError may leave the reader, and
// the events it reads, written back line by line, read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/input_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::RecordedInput> events;
    try {
        events = engine::ParseRecording(text, "fuzz.jsonl");
    } catch (const engine::InputRecordingError&) {
        return 0;
    }
    std::string written;
    for (const engine::RecordedInput& event : events) written += engine::FormatRecordedLine(event) + "\n";
    if (engine::ParseRecording(written, "written.jsonl") != events) __builtin_trap();
    return 0;
}
