// The recording format of the player's input: reading and writing lines, whole files with their
// faults named by line, key names, the scaling to a screen, and a replay on the headless runner's
// frame clock.
#include "platform/engine/input/input_recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/engine_test_support.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_replay.h"
#include "platform/engine/objects/time.h"
#include "platform/headless/headless_replay.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" line ends as they are on disk, so ParseRecording gets the same
// bytes as ReadRecordingFile. A file that cannot be opened gives an empty string here, not an
// error.
std::string ReadWholeText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Positions are in the reference window, 540 by 960 with y growing downwards from the top. The key
// field keeps its default.
RecordedInput Pointer(double t, RecordedType type, double x, double y) {
    RecordedInput e;
    e.t = t;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

// The position keeps its default: a key event has none, and the parser refuses a line that gives
// one.
RecordedInput Key(double t, int key) {
    RecordedInput e;
    e.t = t;
    e.type = RecordedType::Key;
    e.key = key;
    return e;
}

// Beyond the plain form, the cases pin what the reader tolerates: fields in another order, blanks
// around the object, exponents, and a time of exactly 86400, the upper bound. "back" and "escape"
// both read as KEY_BACK.
TEST(RecordedLine, ReadsEveryKindOfEvent) {
    struct Case {
        const char* line;
        RecordedInput want;
    };
    const Case cases[] = {
        {R"({"t": 1.25, "type": "down", "x": 270, "y": 480})", Pointer(1.25, RecordedType::Down, 270, 480)},
        {R"({"type":"move","y":-3.5,"x":600.25,"t":0})", Pointer(0, RecordedType::Move, 600.25, -3.5)},
        {R"(  {"t": 2e0, "type": "up", "x": 0, "y": 960}  )", Pointer(2, RecordedType::Up, 0, 960)},
        {R"({"t": 2.0, "type": "key", "key": "back"})", Key(2, KEY_BACK)},
        {R"({"t": 3, "type": "key", "key": "escape"})", Key(3, KEY_BACK)},
        {R"({"t": 3, "type": "key", "key": "c"})", Key(3, 'c')},
        {R"({"t": 3, "type": "key", "key": "7"})", Key(3, '7')},
        {R"({"t": 3, "type": "key", "key": "return"})", Key(3, KEY_RETURN)},
        {R"({"t": 86400, "type": "key", "key": "f11"})", Key(86400, KEY_F11)},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<RecordedInput> got = ParseRecordedLine(c.line, &why);
        // An ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(got) << c.line << ": " << why;
        EXPECT_EQ(*got, c.want) << c.line;
    }
}

// Each case is one fault with a fragment of the reason it must give. Matching a fragment leaves
// the rest open, such as the JSON library's own wording after "not JSON: ".
TEST(RecordedLine, SaysWhatIsWrongWithAMalformedLine) {
    struct Case {
        std::string line;
        const char* why;
    };
    // The nested case has 65 arrays inside the object, 66 levels, in under 200 characters, so the
    // length limit cannot answer first. The 2000-letter key is well-formed JSON, yet it must be
    // refused for its length and not as an unknown key. 1e999 does not fit a double and counts as
    // not JSON.
    const Case cases[] = {
        {"", "not JSON: "},
        {R"({"t": 1, "type": "down", "x": 1, "y": 2)", "not JSON: "},
        {R"({"t": 1, "type": "down", "x": 1e999, "y": 2})", "not JSON: "},
        {R"({"t": 1, "type": "down", "x": 1, "y": )" + std::string(65, '[') + std::string(65, ']') + "}",
         "the line is nested more than 64 levels deep"},
        {"[1, 2]", "not a JSON object"},
        {R"("down")", "not a JSON object"},
        {R"({"t": 1, "x": 1, "y": 2})", "\"type\" is missing"},
        {R"({"t": 1, "type": "click", "x": 1, "y": 2})",
         "\"type\" is \"click\", not \"down\", \"move\", \"up\" or \"key\""},
        {R"({"t": 1, "type": 3, "x": 1, "y": 2})", "\"type\" is 3, not"},
        {R"({"type": "down", "x": 1, "y": 2})", "\"t\" is missing"},
        {R"({"t": "1", "type": "down", "x": 1, "y": 2})", "\"t\" is not a number"},
        {R"({"t": -0.5, "type": "down", "x": 1, "y": 2})", "\"t\" is -0.5, outside 0 to 86400"},
        {R"({"t": 1e9, "type": "down", "x": 1, "y": 2})", "\"t\" is 1e+09, outside 0 to 86400"},
        {R"({"t": 1, "type": "down", "y": 2})", "\"x\" is missing"},
        {R"({"t": 1, "type": "up", "x": 1, "y": null})", "\"y\" is not a number"},
        {R"({"t": 1, "type": "move", "x": 1, "y": 2e7})", "\"y\" is 2e+07, outside -1e+06 to 1e+06"},
        {R"({"t": 1, "type": "down", "x": 1, "y": 2, "key": "a"})",
         "\"key\" does not belong in a \"down\" event"},
        {R"({"t": 1, "type": "key", "key": "a", "x": 1})", "\"x\" does not belong in a \"key\" event"},
        {R"({"t": 1, "type": "down", "x": 1, "y": 2, "pressure": 1})", "\"pressure\" does not belong"},
        {R"({"t": 1, "type": "down", "x": 1, "x": 5, "y": 2})", "\"x\" is given twice"},
        {R"({"t": 1, "type": "key"})", "\"key\" is missing"},
        {R"({"t": 1, "type": "key", "key": "Escape"})", "\"key\" is \"Escape\", not a key the game knows"},
        {R"({"t": 1, "type": "key", "key": "f12"})", "not a key the game knows"},
        {R"({"t": 1, "type": "key", "key": 27})", "\"key\" is 27, not a key the game knows"},
        {std::string(R"({"t": 1, "type": "key", "key": ")") + std::string(2000, 'a') + "\"}",
         "the line is longer than 1024 characters"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ParseRecordedLine(c.line, &why)) << c.line;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.line.substr(0, 80) << "\n  gave: " << why;
        // The JSON library starts its exception texts with "[json.exception". The reason may carry
        // the library's explanation, but not that tag.
        EXPECT_EQ(why.find("[json.exception"), std::string::npos) << why;
    }
}

// Whole numbers are written without a decimal point, 480 and not 480.0, and the fields come in a
// fixed order, so the text can be compared literally.
TEST(RecordedLine, WritesTheDocumentedFormAndReadsItBack) {
    EXPECT_EQ(FormatRecordedLine(Pointer(1.25, RecordedType::Down, 270, 480)),
              R"({"t": 1.25, "type": "down", "x": 270, "y": 480})");
    EXPECT_EQ(FormatRecordedLine(Key(2, KEY_BACK)), R"({"t": 2, "type": "key", "key": "back"})");
    // Every event comes back exactly, frame-clock times and odd scaled positions included.
    const std::vector<RecordedInput> events = {
        Pointer(1.0 / 60, RecordedType::Move, 1.0 / 3, 959.9999999),
        Pointer(0.1 + 0.2, RecordedType::Up, -12.5, 1e6),
        Key(123.456789, KEY_LEFT),
        Key(0, '-'),
        Key(0, 'z'),
    };
    // 0.1 + 0.2 is 0.30000000000000004 as a double: with fewer than 17 significant digits it would
    // read back as 0.3, another value, and the comparison would fail.
    for (const RecordedInput& e : events) {
        const std::string line = FormatRecordedLine(e);
        const std::optional<RecordedInput> back = ParseRecordedLine(line);
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(*back, e) << line;
    }
}

// The letters and digits are listed by range, the named keys by hand: a named key added to the
// engine has to be added here too, or the test does not cover it.
TEST(RecordedKeys, EveryKeyOfTheEngineHasOneNameThatReadsBack) {
    std::vector<int> keys = {KEY_SPACE, KEY_RETURN, KEY_BACK, KEY_F11,       KEY_LEFT,
                             KEY_RIGHT, KEY_UP,     KEY_DOWN, KEY_BACKSPACE, '-'};
    for (char c = 'a'; c <= 'z'; ++c) keys.push_back(c);
    for (char c = '0'; c <= '9'; ++c) keys.push_back(c);
    for (int key : keys) {
        const char* name = RecordedKeyName(key);
        ASSERT_NE(name, nullptr) << key;
        EXPECT_EQ(RecordedKeyCode(name), key) << name;
    }
    // "escape" is a second spelling for reading; writing uses "back".
    EXPECT_STREQ(RecordedKeyName(KEY_BACK), "back");
    // The two directions fail differently: a code without a name gives a null pointer, an unknown
    // name gives KEY_NONE. Names are case-sensitive, so neither 'A' nor "A" is known.
    EXPECT_EQ(RecordedKeyName(KEY_NONE), nullptr);
    EXPECT_EQ(RecordedKeyName('A'), nullptr);
    EXPECT_EQ(RecordedKeyName(999), nullptr);
    EXPECT_EQ(RecordedKeyCode(""), KEY_NONE);
    EXPECT_EQ(RecordedKeyCode("A"), KEY_NONE);
}

// Recording scales each axis to 540 by 960 and flips y. On a 108 by 192 screen the factor is 5: x
// is 10.5 * 5 = 52.5, and y is (192 - 171.5) * 5 = 102.5. Replaying on the same screen must give
// the starting point back.
TEST(RecordedPositions, AreTheReferenceWindowScaledToTheScreen) {
    struct Case {
        Vec2i screen;
        Vec2 at;  // engine screen pixels, origin lower left
        double x, y;
    };
    const Case cases[] = {
        {{540, 960}, {270.5f, 479.5f}, 270.5, 480.5}, {{540, 960}, {0, 960}, 0, 0},
        {{1080, 1920}, {540, 1920}, 270, 0},          {{1080, 1920}, {1080, 0}, 540, 960},
        {{108, 192}, {10.5f, 171.5f}, 52.5, 102.5},
    };
    for (const Case& c : cases) {
        const RecordedInput r = RecordPointer(1, {PointerPhase::Down, c.at}, c.screen);
        EXPECT_DOUBLE_EQ(r.x, c.x);
        EXPECT_DOUBLE_EQ(r.y, c.y);
        const PointerEvent back = ReplayPointer(r, c.screen);
        EXPECT_EQ(back.phase, PointerPhase::Down);
        EXPECT_FLOAT_EQ(back.screenPosition.x, c.at.x);
        EXPECT_FLOAT_EQ(back.screenPosition.y, c.at.y);
    }
    // A window of another shape still maps its corners to the reference's corners.
    const Vec2 topRight = ReferenceToScreen(RECORDING_WIDTH, 0, {601, 977});
    // The axes scale separately, here by 601/540 and 977/960, so the picture is stretched rather
    // than letterboxed. y = 0 is the top of the reference and so lands at the full height.
    EXPECT_FLOAT_EQ(topRight.x, 601);
    EXPECT_FLOAT_EQ(topRight.y, 977);
    // A screen of zero size must still yield an event. The check covers its type and leaves the
    // coordinates open.
    EXPECT_EQ(RecordPointer(0, {PointerPhase::Move, {0, 0}}, {0, 0}).type, RecordedType::Move);
}

class RecordingFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Under wasm every process has the same pid: the random part keeps parallel tests apart.
        dir_ = fs::temp_directory_path() / ("hexfill-recording-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device()()));
        fs::create_directories(dir_);
    }
    // Runs after a failed ASSERT too, so the directory does not outlive its test.
    void TearDown() override { fs::remove_all(dir_); }
    // Writes the bytes unchanged, NULs and "\r\n" included, replacing what an earlier call in the
    // same test wrote. The temporary stream closes at the end of its statement, so the content is
    // on disk before the path is returned.
    std::string Write(const std::string& content) {
        const fs::path path = dir_ / "input.jsonl";
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    fs::path dir_;
};

TEST_F(RecordingFile, ReadsEveryLineSkippingBlankOnesAndWindowsLineEnds) {
    const std::string file = Write(
        "{\"t\": 0, \"type\": \"down\", \"x\": 1, \"y\": 2}\r\n"
        "\n"
        "   \n"
        "{\"t\": 0, \"type\": \"key\", \"key\": \"a\"}\n"
        "{\"t\": 0.5, \"type\": \"up\", \"x\": 3, \"y\": 4}");  // no line break at the end
    const std::vector<RecordedInput> want = {Pointer(0, RecordedType::Down, 1, 2), Key(0, 'a'),
                                             Pointer(0.5, RecordedType::Up, 3, 4)};
    // Two events share t = 0: equal times are allowed and keep the order of the file.
    EXPECT_EQ(ReadRecordingFile(file), want);
    EXPECT_EQ(ParseRecording(ReadWholeText(file), file), want);
}

TEST_F(RecordingFile, AFaultNamesTheFileAndTheLine) {
    // Ends in a line break and has t = 1, which the cases rely on for their line numbers and for
    // the time that runs backwards.
    const std::string good = "{\"t\": 1, \"type\": \"key\", \"key\": \"a\"}\n";
    struct Case {
        std::string content;
        std::size_t line;
        const char* what;
    };
    const Case cases[] = {
        {good + "\n" + "{\"t\": 1, \"type\": \"tap\"}\n" + good, 3, "\"type\" is \"tap\""},
        {good + good + "{\"t\": 0.5, \"type\": \"key\", \"key\": \"a\"}\n", 3,
         "\"t\" is 0.5, earlier than the line before (1)"},
        {good + std::string(5000, 'x') + "\n", 2, "the line is longer than 1024 characters"},
        {"garbage\n" + good, 1, "not JSON"},
        {std::string("\0\1\2", 3) + "\n", 1, "the line holds a NUL byte"},
        // The JSON reader stops at a NUL: what follows it must not be let through unread.
        {good + good.substr(0, good.size() - 1) + std::string("\0{\"t\": 0}", 9) + "\n", 2,
         "the line holds a NUL byte"},
    };
    for (const Case& c : cases) {
        const std::string file = Write(c.content);
        // Both ways in must report the same line and prefix; ParseRecording is handed the file's
        // name for its messages.
        for (bool fromDisk : {true, false}) {
            try {
                if (fromDisk)
                    ReadRecordingFile(file);
                else
                    ParseRecording(c.content, file);
                ADD_FAILURE() << "read without fault: " << c.what;
            } catch (const InputRecordingError& e) {
                EXPECT_EQ(e.line(), c.line) << e.what();
                const std::string prefix = file + ":" + std::to_string(c.line) + ": ";
                // rfind with position 0 tests whether the text starts with the prefix.
                EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
            }
        }
    }
}

// 64 blocks of 1 MiB of opening braces are too long, too deep and not JSON all at once. The length
// has to be the reason given.
TEST_F(RecordingFile, AHugeFileWithoutLineBreaksIsRefusedAtItsFirstLine) {
    const fs::path path = dir_ / "huge";
    {
        // The inner scope closes the stream, so the whole file is written before it is read.
        std::ofstream out(path, std::ios::binary);
        const std::string block(1 << 20, '{');
        for (int i = 0; i < 64; ++i) out << block;
    }
    try {
        ReadRecordingFile(path.string());
        ADD_FAILURE() << "read without fault";
    } catch (const InputRecordingError& e) {
        EXPECT_EQ(e.line(), 1u);
        EXPECT_NE(std::string(e.what()).find("longer than"), std::string::npos) << e.what();
    }
}

TEST_F(RecordingFile, AMissingFileIsNamed) {
    const std::string file = (dir_ / "none.jsonl").string();
    try {
        ReadRecordingFile(file);
        ADD_FAILURE() << "read without fault";
    } catch (const InputRecordingError& e) {
        EXPECT_EQ(e.line(), 0u);
        EXPECT_EQ(std::string(e.what()).rfind(file + ": cannot open the file", 0), 0u) << e.what();
    }
}

TEST(InputReplay, DeliversEachEventWhenDueAndReleasesAKeyOneCallLater) {
    InputReplay replay({Pointer(0, RecordedType::Down, 0, 0), Key(3.0 / 60, 'a'),
                        Pointer(0.05, RecordedType::Up, 540, 960), Pointer(1, RecordedType::Move, 270, 480)});
    std::vector<std::string> got;
    // Makes one delivery call at time t and returns what that call alone handed over, as text. The
    // screen is twice the reference, so positions double and y is flipped: (0, 0) becomes 0,1920.
    auto take = [&](double t) {
        got.clear();
        replay.DeliverDue(t, {1080, 1920}, [&](double at, const EngineInput& input) {
            if (const KeyEvent* k = std::get_if<KeyEvent>(&input))
                got.push_back(std::string(k->down ? "press " : "release ") + char(k->key) + " @" +
                              std::to_string(at));
            else
                got.push_back("pointer " + std::to_string(int(std::get<PointerEvent>(input).phase)) + " " +
                              std::to_string(int(std::get<PointerEvent>(input).screenPosition.x)) + "," +
                              std::to_string(int(std::get<PointerEvent>(input).screenPosition.y)));
        });
        return got;
    };
    EXPECT_EQ(replay.NextDue(), 0);
    EXPECT_EQ(take(0), (std::vector<std::string>{"pointer 0 0,1920"}));
    EXPECT_DOUBLE_EQ(replay.NextDue(), 3.0 / 60);
    EXPECT_TRUE(take(2.0 / 60).empty());
    // 0.05 as read from text and three frames counted as 3 / 60.0 name the same frame.
    EXPECT_EQ(take(3.0 / 60), (std::vector<std::string>{"press a @0.050000", "pointer 2 1080,0"}));
    // A pending release is due before any clock time, hence the negative value, which makes a
    // caller stepping by NextDue call again at once.
    EXPECT_LT(replay.NextDue(), 0) << "the release is due at once";
    EXPECT_FALSE(replay.Finished());
    // The release carries the time of its press, 0.05, although this call is made at 4/60. Coming
    // a call later, it leaves the key down for a frame in between.
    EXPECT_EQ(take(4.0 / 60), (std::vector<std::string>{"release a @0.050000"}));
    EXPECT_DOUBLE_EQ(replay.NextDue(), 1);
    // A call long after the due time still delivers the event: nothing is dropped for being late.
    EXPECT_EQ(take(10), (std::vector<std::string>{"pointer 1 540,960"}));
    EXPECT_TRUE(replay.Finished());
    EXPECT_EQ(replay.NextDue(), std::numeric_limits<double>::infinity());
    // Five inputs were handed over, but the count is of recorded events: the release made up for
    // the key is not included.
    EXPECT_EQ(replay.Delivered(), 4u);
}

// What the scene's one component saw, frame by frame.
struct Seen {
    std::vector<std::string> frames;
};

class HeadlessReplay : public test::EngineTest {
  protected:
    // The watcher polls Input in its update, as game code would, and appends one line per update
    // to seen_. A press or release shows up just in the frame that reports it.
    void Open() {
        test::LoadTestScene(runner, [this] {
            auto* s = Object::Create("watcher")->AddComponent<test::Script>(nullptr, "watcher");
            s->onUpdate = [this](test::Script&) {
                std::string line = std::to_string(Time::frameCount());
                if (Input::pointerPressed())
                    line += " pressed " + std::to_string(int(Input::pointerPosition().x)) + "," +
                            std::to_string(int(Input::pointerPosition().y));
                if (Input::GetKeyDown(KEY_BACK)) line += " back down";
                if (Input::GetKeyUp(KEY_BACK)) line += " back up";
                seen_.frames.push_back(line);
            };
        });
    }
    Seen seen_;
};

TEST_F(HeadlessReplay, EventsArriveOnTheFramesOfTheirTimesScaledToTheScreen) {
    runner.device().SetScreen(1080, 1920);
    Open();
    InputReplay replay({Pointer(2.0 / 60, RecordedType::Down, 100, 200), Key(0.05, KEY_BACK),
                        Pointer(0.05, RecordedType::Up, 100, 200)});
    // Counting does not consume the replay: the events are still there for StepReplaying below.
    const int frames = FramesToFinish(runner, replay);
    EXPECT_EQ(frames, 5);  // frames 0 to 3 deliver everything, frame 4 the release
    StepReplaying(runner, replay, frames);
    EXPECT_TRUE(replay.Finished());
    ASSERT_EQ(seen_.frames.size(), 5u);
    // Frame counts start at 1 where the indexes start at 0, so the event at 2/60 is seen at index
    // 2 as count 3. Its position doubles to 200 and 1920 - 400 = 1520.
    EXPECT_EQ(seen_.frames[2], "3 pressed 200,1520");
    // The pointer's release arrives in this frame as well, but the watcher does not report
    // releases of the pointer.
    EXPECT_EQ(seen_.frames[3], "4 back down");
    EXPECT_EQ(seen_.frames[4], "5 back up");
    EXPECT_EQ(FramesToFinish(runner, replay), 0);
}

}  // namespace
}  // namespace engine
