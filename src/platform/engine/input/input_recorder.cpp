/*
 * Appends input events to a file as lines the recording reader accepts. An event is filtered,
 * converted to reference coordinates, clamped to the reader's limits, then written and flushed.
 * Open must succeed first, and a failed write ends recording until the next Open.
 */
#include "platform/engine/input/input_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/engine/objects/log.h"

namespace engine {

bool InputRecorder::Open(const std::string& file, std::string* why) {
    file_ = file;
    out_.open(file, std::ios::binary | std::ios::trunc);
    ok_ = out_.is_open();
    if (!ok_ && why) *why = std::strerror(errno);
    return ok_;
}

void InputRecorder::Record(double t, const EngineInput& input, Vec2i screen) {
    if (!ok_) return;
    RecordedInput line;
    if (const KeyEvent* key = std::get_if<KeyEvent>(&input)) {
        // A key without a recorded name is dropped, since its line could not be read back as a
        // press.
        if (!key->down || !RecordedKeyName(key->key)) return;
        line.t = t;
        line.type = RecordedType::Key;
        line.key = key->key;
    } else {
        line = RecordPointer(t, std::get<PointerEvent>(input), screen);
        // The reader refuses what lies beyond its limits; a pointer far outside the window is kept at
        // the edge of them.
        line.x = std::clamp(line.x, -MAX_RECORDING_COORDINATE, MAX_RECORDING_COORDINATE);
        line.y = std::clamp(line.y, -MAX_RECORDING_COORDINATE, MAX_RECORDING_COORDINATE);
    }
    line.t = std::clamp(line.t, 0.0, MAX_RECORDING_SECONDS);
    out_ << FormatRecordedLine(line) << '\n';
    out_.flush();
    // Tested after the flush, because a full disk may show only when the buffered text reaches the
    // file.
    if (!out_) {
        ok_ = false;
        Log::Error("The input recording " + file_ + " could not be written; recording stopped");
    }
}

}  // namespace engine
