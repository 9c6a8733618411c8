// hexfill-headless: runs the engine's demo scene without a window for a number of fixed 1/60 s
// frames, prints every log line as it is written, and ends with a summary of what is still running.
//
//   hexfill-headless [--frames N] [--replay FILE]
//     --frames N      N frames (300 by default, 5 seconds; with a replay, at least as many as it needs)
//     --replay FILE   feeds the recorded input of FILE to the scene, frame k at t = k/60 s
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hexfill/version.h"
#include "platform/engine/input/input_recording.h"
#include "platform/engine/input/input_replay.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/tween.h"
#include "platform/headless/headless_replay.h"
#include "platform/headless/headless_runner.h"
#include "scenes/scene_table.h"

namespace {

constexpr int DEFAULT_FRAMES = 300;
constexpr const char* USAGE = "usage: hexfill-headless [--frames N] [--replay FILE] | --version\n";

int Usage(const char* why) {
    std::fprintf(stderr, "hexfill-headless: %s\n%s", why, USAGE);
    return 2;
}

// A whole non-negative number, or -1 when the text is not one.
long ParseCount(const std::string& text) {
    if (text.empty() || text.size() > 9) return -1;
    for (char c : text)
        if (c < '0' || c > '9') return -1;
    return std::strtol(text.c_str(), nullptr, 10);
}

size_t CountObjects(const engine::Object& o) {
    size_t n = 1;
    for (const auto& child : o.children()) n += CountObjects(*child);
    return n;
}

// Prints the log lines written since the last call.
void PrintNewLines(size_t& printed) {
    const std::vector<engine::LogLine> lines = engine::Log::Lines();
    if (lines.size() < printed) printed = 0;  // the sink dropped old lines to stay small
    for (; printed < lines.size(); ++printed) {
        const engine::LogLine& line = lines[printed];
        const char* tag = line.level == engine::LogLevel::Error     ? "error: "
                          : line.level == engine::LogLevel::Warning ? "warning: "
                                                                    : "";
        std::printf("%s%s\n", tag, line.text.c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (hexfill::AsksForVersion(argc, argv)) return hexfill::PrintVersion("hexfill-headless");
    long frames = DEFAULT_FRAMES;
    bool framesGiven = false;
    std::string replayFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames") {
            if (i + 1 >= argc) return Usage("--frames needs a number");
            frames = ParseCount(argv[++i]);
            if (frames < 0) return Usage("--frames needs a whole number of frames");
            framesGiven = true;
        } else if (arg == "--replay") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return Usage("--replay needs a file name");
            replayFile = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }

    // The whole recording is read and checked before anything runs.
    std::optional<engine::InputReplay> replay;
    if (!replayFile.empty()) {
        try {
            replay.emplace(engine::ReadRecordingFile(replayFile));
        } catch (const engine::InputRecordingError& e) {
            std::fprintf(stderr, "replay: %s\n", e.what());
            return 1;
        }
    }

    // The log goes to stdout here, in order, instead of the usual copy on stderr.
    engine::Log::SetEchoToStderr(false);
    engine::Log::Clear();
    size_t printed = 0;
    engine::HeadlessRunner runner(engine::HeadlessRunner::DEFAULT_STEP);
    hexfill::scenes::RegisterScenes();
    runner.LoadScene(hexfill::scenes::DEMO_SCENE);
    PrintNewLines(printed);
    // Without a count asked for, a replay runs to its end.
    if (replay && !framesGiven) frames = std::max(frames, long(engine::FramesToFinish(runner, *replay)));
    for (long f = 0; f < frames; ++f) {
        if (replay)
            engine::StepReplaying(runner, *replay, 1);
        else
            runner.Step();
        PrintNewLines(printed);
    }

    if (replay)
        std::printf("Replayed %zu of %zu input events from %s\n", replay->Delivered(), replay->Size(),
                    replayFile.c_str());
    size_t objects = 0;
    for (const engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (const auto& root : scene->roots()) objects += CountObjects(*root);
    std::printf("Demo finished: %ld frames, %zu objects, %zu tweens running\n", frames, objects,
                engine::Tweens::RunningCount());
    return 0;
}
