// The headless command, run as a developer would: the demo scene for some frames, its log, a summary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

struct DemoRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // stdout
};

DemoRun RunDemo(const std::string& args) {
    DemoRun r;
    const std::string command = std::string(HEXFILL_HEADLESS_DEMO) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buf{};
    std::string line;
    while (fgets(buf.data(), int(buf.size()), pipe)) {
        line += buf.data();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            r.lines.push_back(line);
            line.clear();
        }
    }
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(HeadlessDemo, RunsTheDemoSceneAndSummarises) {
    // The tick routine starts in frame 1 and waits a game second each time: ticks at frames 61,
    // 121, 181 and 241 of the default 300; 15 objects; the glide and the fade loop for ever.
    const DemoRun r = RunDemo("");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.lines, ElementsAre("Demo: tick 1", "Demo: tick 2", "Demo: tick 3", "Demo: tick 4",
                                     "Demo finished: 300 frames, 15 objects, 2 tweens running"));
}

TEST(HeadlessDemo, FramesArgumentSetsTheLengthOfTheRun) {
    // With no frame at all nothing has started yet: no tick and no tween.
    struct Case {
        const char* frames;
        int ticks;
        int tweens;
    };
    for (const Case c :
         {Case{"0", 0, 0}, Case{"60", 0, 2}, Case{"61", 1, 2}, Case{"301", 5, 2}, Case{"1200", 19, 2}}) {
        SCOPED_TRACE(c.frames);
        const DemoRun r = RunDemo(std::string("--frames ") + c.frames);
        EXPECT_EQ(r.exitCode, 0);
        ASSERT_EQ(r.lines.size(), size_t(c.ticks) + 1);
        if (c.ticks > 0) {
            EXPECT_EQ(r.lines[size_t(c.ticks) - 1], "Demo: tick " + std::to_string(c.ticks));
        }
        EXPECT_EQ(r.lines.back(), std::string("Demo finished: ") + c.frames + " frames, 15 objects, " +
                                      std::to_string(c.tweens) + " tweens running");
    }
}

TEST(HeadlessDemo, RefusesArgumentsItDoesNotKnow) {
    for (const char* args : {"--frames", "--frames ten", "--frames -5", "--fast"}) {
        SCOPED_TRACE(args);
        const DemoRun r = RunDemo(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.lines.empty());
    }
}

}  // namespace
