#pragma once
// The player's input as a file: one JSON object per line, for bug reports, demos and tests of the
// real input path.
//
//   {"t": 1.25, "type": "down", "x": 270, "y": 480}     "down", "move" or "up" of the pointer
//   {"t": 2, "type": "key", "key": "back"}              a key press
//
// t is seconds since the first frame, never decreasing from line to line. x and y are pixels of a
// 540 x 960 window with the origin at the top left, whatever the size of the window that recorded
// them; a replay scales them to its own screen. Keys go by their SDL key name in lower case ("a",
// "7", "space", "return", "left"), with "back" for Escape and the phone's back key. Only presses are
// kept: a replayed press is released one frame later.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/input/input_event.h"
#include "platform/engine/values/math.h"

namespace engine {

// The window size that recorded positions are given in.
inline constexpr int RECORDING_WIDTH = 540;
inline constexpr int RECORDING_HEIGHT = 960;
// A longer line is refused unread: a sound line is well under a hundred characters.
inline constexpr std::size_t MAX_RECORDING_LINE = 1024;
// A larger file is refused unread: an hour of pointer moves at every frame is about 12 MB.
inline constexpr std::size_t MAX_RECORDING_BYTES = 64 * 1024 * 1024;
// No recorded time or position may lie beyond these; they keep the frame arithmetic of a replay and
// the scaling to a screen in range.
inline constexpr double MAX_RECORDING_SECONDS = 24 * 60 * 60;
inline constexpr double MAX_RECORDING_COORDINATE = 1e6;

enum class RecordedType { Down, Move, Up, Key };

struct RecordedInput {
    double t = 0;
    RecordedType type = RecordedType::Down;
    double x = 0, y = 0;  // pointer events: reference pixels, origin top left
    int key = KEY_NONE;   // key presses: the engine's key code
    friend bool operator==(const RecordedInput&, const RecordedInput&) = default;
};

// What a front end hands the engine: a pointer event or a key event.
using EngineInput = std::variant<PointerEvent, KeyEvent>;

// One line (without its line break) as an event, or nothing with the reason in *why.
std::optional<RecordedInput> ParseRecordedLine(std::string_view line, std::string* why = nullptr);
// The event as one line, without a line break.
std::string FormatRecordedLine(const RecordedInput& input);

// A recording that cannot be read; the message names the file and, for a faulty line, its number.
class InputRecordingError : public std::runtime_error {
  public:
    InputRecordingError(const std::string& file, std::size_t line, const std::string& what);
    std::size_t line() const { return line_; }  // 0 when the file as a whole cannot be read

  private:
    std::size_t line_;
};

// Every event of the text, checked in full: a line that is not an event, or an event earlier than
// the one before it, throws naming `file` and the line. Empty lines are skipped.
std::vector<RecordedInput> ParseRecording(std::string_view text, const std::string& file);
// The same for a file on disk; throws also when the file cannot be read, is not a regular file (a FIFO
// would block the start for good) or is larger than MAX_RECORDING_BYTES.
std::vector<RecordedInput> ReadRecordingFile(const std::string& file);

// The engine's key code and its name in a recording ("back", "a", "f11"); nullptr and KEY_NONE for
// codes and names the engine does not know. "escape" is read as the back key too.
const char* RecordedKeyName(int key);
int RecordedKeyCode(std::string_view name);

// Between the engine's screen (pixels of a screen of this size, origin lower left) and the
// recording's 540 x 960 reference (origin top left).
Vec2 ReferenceToScreen(double x, double y, Vec2i screen);
RecordedInput RecordPointer(double t, const PointerEvent& e, Vec2i screen);
PointerEvent ReplayPointer(const RecordedInput& input, Vec2i screen);

}  // namespace engine
