/*
 * Converts input events to and from lines of JSON text, strictly enough that whatever parses can
 * be replayed without further checks. A file is read within a size limit, split into lines, and
 * each line is checked for length, nesting, repeated or foreign keys and value ranges before it
 * becomes an event. The inner helpers report failure as false with a reason; the line reader turns
 * that into an exception with the file and line number. Key names and pointer scaling have a
 * function for each direction, and the two must stay in step for a recording to replay as it was
 * made.
 */
#include "platform/engine/input/input_recording.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "platform/engine/files/bounded_file.h"
#include "platform/engine/values/json_depth.h"
#include "platform/engine/values/number_text.h"

namespace engine {
namespace {

using Json = nlohmann::json;

struct KeyName {
    int key;
    const char* name;
};

// The keys the engine knows besides letters and digits, named as SDL names them (in lower case).
constexpr std::array<KeyName, 10> NAMED_KEYS = {{
    {KEY_SPACE, "space"},
    {KEY_RETURN, "return"},
    {KEY_BACK, "back"},
    {KEY_F11, "f11"},
    {KEY_LEFT, "left"},
    {KEY_RIGHT, "right"},
    {KEY_UP, "up"},
    {KEY_DOWN, "down"},
    {KEY_BACKSPACE, "backspace"},
    {'-', "-"},
}};

// Letters and digits are their own one-character names.
constexpr std::string_view SINGLE_CHARACTERS = "abcdefghijklmnopqrstuvwxyz0123456789";
// ... each kept as a string of its own: {'a', 0}, {'b', 0}, ...
constexpr auto SINGLE_CHARACTER_NAMES = [] {
    // Built at compile time into static storage, so RecordedKeyName can hand out pointers into it
    // that stay valid for the whole run.
    std::array<std::array<char, 2>, SINGLE_CHARACTERS.size()> names{};
    for (std::size_t i = 0; i < SINGLE_CHARACTERS.size(); ++i) names[i] = {SINGLE_CHARACTERS[i], '\0'};
    return names;
}();

const char* TypeName(RecordedType type) {
    switch (type) {
        case RecordedType::Down:
            return "down";
        case RecordedType::Move:
            return "move";
        case RecordedType::Up:
            return "up";
        case RecordedType::Key:
            return "key";
    }
    return "?";
}

// Compares against TypeName, so the spellings live in one place; a new type must be added to this
// list as well, or its lines are refused.
std::optional<RecordedType> TypeOf(std::string_view name) {
    for (RecordedType type : {RecordedType::Down, RecordedType::Move, RecordedType::Up, RecordedType::Key})
        if (name == TypeName(type)) return type;
    return std::nullopt;
}

// nlohmann's messages start with their own tag ("[json.exception.parse_error.101] "); the reader
// wants only what is wrong.
std::string WithoutTag(const char* message) {
    std::string_view text = message;
    if (text.starts_with('[')) {
        // "[json.exception.parse_error.101] parse error" becomes "parse error"; a message without
        // the closing bracket and space is kept whole.
        const std::size_t end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

// Returns false so that a check can set the reason and leave in one statement; a null `why` just
// drops the reason.
bool Fail(std::string* why, std::string message) {
    if (why) *why = std::move(message);
    return false;
}

// A finite number within [low, high] under `name`.
bool ReadNumberField(const Json& object, const char* name, double low, double high, double& out,
                     std::string* why) {
    const auto found = object.find(name);
    if (found == object.end()) return Fail(why, std::string("\"") + name + "\" is missing");
    if (!found->is_number()) return Fail(why, std::string("\"") + name + "\" is not a number");
    const double value = found->get<double>();
    // Finiteness needs its own test: NaN compares false with both bounds and would pass them.
    if (!std::isfinite(value) || value < low || value > high)
        return Fail(why, std::string("\"") + name + "\" is " + FormatNumber(value) + ", outside " +
                             FormatNumber(low) + " to " + FormatNumber(high));
    out = value;
    return true;
}

bool ParseInto(std::string_view line, RecordedInput& input, std::string* why) {
    if (line.size() > MAX_RECORDING_LINE)
        return Fail(why, "the line is longer than " + std::to_string(MAX_RECORDING_LINE) + " characters");
    // The JSON reader would take a NUL as the end of the line and never look at what follows it.
    if (line.find('\0') != std::string_view::npos) return Fail(why, "the line holds a NUL byte");
    // Nesting is checked on the raw text, before the parser builds anything from it.
    if (const auto deep = JsonTooDeep(line)) return Fail(why, "the line is " + *deep);
    // Only the one object's own keys can repeat: its values are numbers and strings.
    std::unordered_set<std::string> keys;
    // A finished JSON object holds one value per key, so a repeat no longer shows there. The
    // callback sees the keys as they are parsed and notes the first one that comes twice.
    std::string repeated;
    const Json::parser_callback_t watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1 && repeated.empty() &&
            !keys.insert(parsed.get<std::string>()).second)
            repeated = parsed.get<std::string>();
        // True keeps the parsed element; false would make the parser discard it.
        return true;
    };
    Json object;
    try {
        object = Json::parse(line, watch);
    } catch (const Json::exception& e) {
        return Fail(why, "not JSON: " + WithoutTag(e.what()));
    }
    if (!object.is_object()) return Fail(why, "not a JSON object");
    if (!repeated.empty()) return Fail(why, "\"" + repeated + "\" is given twice");

    const auto type = object.find("type");
    if (type == object.end()) return Fail(why, "\"type\" is missing");
    // A type that is not a string ends up as no type, so 5 and "click" are refused by the same
    // message, which quotes the value.
    const std::optional<RecordedType> kind =
        type->is_string() ? TypeOf(type->get_ref<const std::string&>()) : std::nullopt;
    if (!kind)
        return Fail(why, "\"type\" is " + type->dump() + ", not \"down\", \"move\", \"up\" or \"key\"");
    input.type = *kind;
    // Runs before the fields are read, so a pointer event with a "key" is refused for that key
    // even if its "x" is missing too.
    for (const auto& [name, value] : object.items()) {
        const bool known = name == "t" || name == "type" ||
                           (*kind == RecordedType::Key ? name == "key" : name == "x" || name == "y");
        if (!known)
            return Fail(why, "\"" + name + "\" does not belong in a \"" + TypeName(*kind) + "\" event");
    }
    if (!ReadNumberField(object, "t", 0, MAX_RECORDING_SECONDS, input.t, why)) return false;
    if (*kind != RecordedType::Key) {
        return ReadNumberField(object, "x", -MAX_RECORDING_COORDINATE, MAX_RECORDING_COORDINATE, input.x,
                               why) &&
               ReadNumberField(object, "y", -MAX_RECORDING_COORDINATE, MAX_RECORDING_COORDINATE, input.y,
                               why);
    }
    const auto key = object.find("key");
    if (key == object.end()) return Fail(why, "\"key\" is missing");
    // KEY_NONE stands for both a value that is not a string and a name RecordedKeyCode does not
    // know.
    input.key = key->is_string() ? RecordedKeyCode(key->get_ref<const std::string&>()) : KEY_NONE;
    if (input.key == KEY_NONE) return Fail(why, "\"key\" is " + key->dump() + ", not a key the game knows");
    return true;
}

// Takes the lines of a recording one at a time and keeps the events, checking each line and their
// order as it goes.
class RecordingReader {
  public:
    explicit RecordingReader(const std::string& file) : file_(file) {}

    // One line, without its line break (a trailing carriage return is allowed).
    void Line(std::string_view line) {
        // Counted before blank lines are skipped, so the number in an error matches what a text
        // editor shows.
        ++number_;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) return;
        std::string why;
        std::optional<RecordedInput> input = ParseRecordedLine(line, &why);
        if (!input) throw InputRecordingError(file_, number_, why);
        // Equal times are allowed: 1.25 may follow 1.25, but 1.2 after it throws. Replay relies on
        // this order, since it stops at the first event not yet due.
        if (!events_.empty() && input->t < events_.back().t)
            throw InputRecordingError(file_, number_,
                                      "\"t\" is " + FormatNumber(input->t) +
                                          ", earlier than the line before (" +
                                          FormatNumber(events_.back().t) + ")");
        events_.push_back(*input);
    }
    // The line being read has grown past the limit: it is refused without reading the rest.
    [[noreturn]] void TooLong() {
        // Line has not counted this line yet, hence one more than the lines taken so far.
        throw InputRecordingError(
            file_, number_ + 1,
            "the line is longer than " + std::to_string(MAX_RECORDING_LINE) + " characters");
    }
    // Moves the events out, so it is the last call on a reader.
    std::vector<RecordedInput> Take() { return std::move(events_); }

  private:
    // Only a reference: the name passed in must outlive the reader, as ParseRecording's parameter
    // does.
    const std::string& file_;
    std::size_t number_ = 0;
    std::vector<RecordedInput> events_;
};

}  // namespace

InputRecordingError::InputRecordingError(const std::string& file, std::size_t line, const std::string& what)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what),
      line_(line) {}

std::optional<RecordedInput> ParseRecordedLine(std::string_view line, std::string* why) {
    // ParseInto may have filled some fields before it fails, so the event is handed out only on
    // success.
    RecordedInput input;
    if (!ParseInto(line, input, why)) return std::nullopt;
    return input;
}

std::string FormatRecordedLine(const RecordedInput& input) {
    std::string line = "{\"t\": " + FormatNumber(input.t) + ", \"type\": \"" + TypeName(input.type) + "\", ";
    if (input.type == RecordedType::Key) {
        const char* name = RecordedKeyName(input.key);
        // Key names are plain letters, digits and '-': nothing in them needs escaping.
        line += std::string("\"key\": \"") + (name ? name : "") + "\"}";
    } else {
        line += "\"x\": " + FormatNumber(input.x) + ", \"y\": " + FormatNumber(input.y) + "}";
    }
    return line;
}

std::vector<RecordedInput> ParseRecording(std::string_view text, const std::string& file) {
    RecordingReader reader(file);
    while (!text.empty()) {
        // Without a final line break `end` is npos: substr then takes all the rest, and the loop
        // ends after that line.
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A line of 1025 characters gets past here, since Line may strip a '\r' from it; if there
        // is none, ParseInto refuses it by the exact limit.
        if (line.size() > MAX_RECORDING_LINE + 1) reader.TooLong();  // room for a '\r'
        reader.Line(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return reader.Take();
}

std::vector<RecordedInput> ReadRecordingFile(const std::string& file) {
    const BoundedFile::Result read = BoundedFile::Read(file, MAX_RECORDING_BYTES);
    if (!read.ok()) {
        // For these two states the error text is the reason opening failed; for the others it
        // describes the file, so the sentence starts differently.
        const bool unopened =
            read.status == BoundedFile::Status::Missing || read.status == BoundedFile::Status::Failed;
        throw InputRecordingError(file, 0,
                                  (unopened ? "cannot open the file: " : "the file is ") + read.error);
    }
    return ParseRecording(read.contents, file);
}

const char* RecordedKeyName(int key) {
    for (const KeyName& k : NAMED_KEYS)
        if (k.key == key) return k.name;
    // The range is checked before the cast, because a code such as 353 would shrink to 97 in a
    // char and pass for 'a'.
    const std::size_t at = key > 0 && key < 128 ? SINGLE_CHARACTERS.find(char(key)) : std::string_view::npos;
    return at == std::string_view::npos ? nullptr : SINGLE_CHARACTER_NAMES[at].data();
}

int RecordedKeyCode(std::string_view name) {
    // Handled outside the table, so that "escape" can be read while KEY_BACK is still written as
    // "back".
    if (name == "escape") return KEY_BACK;
    for (const KeyName& k : NAMED_KEYS)
        if (name == k.name) return k.key;
    if (name.size() == 1 && SINGLE_CHARACTERS.find(name[0]) != std::string_view::npos) return name[0];
    return KEY_NONE;
}

Vec2 ReferenceToScreen(double x, double y, Vec2i screen) {
    // On a 1080 x 1920 screen, (270, 240) becomes (540, 1440): both axes double, and y is taken
    // from the screen height because the origin moves from top to bottom.
    return {float(x * screen.x / RECORDING_WIDTH), float(screen.y - y * screen.y / RECORDING_HEIGHT)};
}

RecordedInput RecordPointer(double t, const PointerEvent& e, Vec2i screen) {
    RecordedInput input;
    input.t = t;
    input.type = e.phase == PointerPhase::Down   ? RecordedType::Down
                 : e.phase == PointerPhase::Move ? RecordedType::Move
                                                 : RecordedType::Up;
    // A screen side of zero or less falls back to the reference size, which avoids dividing by
    // zero and leaves that axis unscaled.
    const double w = screen.x > 0 ? screen.x : RECORDING_WIDTH;
    const double h = screen.y > 0 ? screen.y : RECORDING_HEIGHT;
    input.x = double(e.screenPosition.x) * RECORDING_WIDTH / w;
    // Flips, then scales, undoing ReferenceToScreen: y 1440 on a screen 1920 high gives (1920 -
    // 1440) * 960 / 1920 = 240.
    input.y = (h - double(e.screenPosition.y)) * RECORDING_HEIGHT / h;
    return input;
}

PointerEvent ReplayPointer(const RecordedInput& input, Vec2i screen) {
    // Whatever is not Down or Move becomes Up, so key events must be sorted out by the caller, as
    // InputReplay does.
    const PointerPhase phase = input.type == RecordedType::Down   ? PointerPhase::Down
                               : input.type == RecordedType::Move ? PointerPhase::Move
                                                                  : PointerPhase::Up;
    return {phase, ReferenceToScreen(input.x, input.y, screen)};
}

}  // namespace engine
