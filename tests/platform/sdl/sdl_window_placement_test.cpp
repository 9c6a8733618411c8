// The game's window fits the screen it opens on, comes back where the player left it while that is
// still on a screen, and leaves full screen at the size it had.
#include "platform/sdl/sdl_window_placement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/engine/objects/log.h"
#include "platform/sdl/sdl_test_support.h"

namespace engine {
namespace {

constexpr int BAR = SdlWindowPlacement::TITLE_BAR_ALLOWANCE;

TEST(SdlWindowPlacement, FitsTheLargestPortraitWindowUnderATitleBar) {
    struct Case {
        WindowRect usable;
        int w, h;
    };
    const Case cases[] = {
        {{0, 0, 1366, 736}, 387, 688},        // a small laptop less its panel
        {{0, 0, 1920, 1040}, 558, 992},       // a full HD screen
        {{0, 0, 400, 1200}, 396, 704},        // a narrow one: the width decides
        {{1920, 0, 1080, 1880}, 1035, 1840},  // a portrait monitor right of another
    };
    for (const Case& c : cases) {
        const WindowRect fit = SdlWindowPlacement::FitPortrait(c.usable);
        SCOPED_TRACE(c.usable.w);
        EXPECT_EQ(fit.w, c.w);
        EXPECT_EQ(fit.h, c.h);
        EXPECT_EQ(fit.w * 16, fit.h * 9);
        EXPECT_GE(fit.x, c.usable.x);
        EXPECT_LE(fit.x + fit.w, c.usable.x + c.usable.w);
        EXPECT_GE(fit.y, c.usable.y + BAR);
        EXPECT_LE(fit.y + fit.h, c.usable.y + c.usable.h);
    }
}

TEST(SdlWindowPlacement, APosedPhoneKeepsItsShapeAtTheLargestSizeThatFits) {
    struct Case {
        WindowRect usable;
        Vec2i phone;
        int w, h;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1920, 1040}, {1125, 2436}, 462, 1000},  // the height decides
        {{0, 0, 1920, 1040}, {1080, 2400}, 450, 1000},
        {{0, 0, 300, 1040}, {1080, 1920}, 300, 533},     // a narrow area: the width decides
        {{0, 0, 3000, 5000}, {1125, 2436}, 1125, 2436},  // never larger than the phone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.phone.x) + " in " + std::to_string(c.usable.w));
        const WindowRect fit = SdlWindowPlacement::FitShape(c.usable, c.phone);
        EXPECT_EQ(fit.w, c.w);
        EXPECT_EQ(fit.h, c.h);
        EXPECT_NEAR(double(fit.w) / fit.h, double(c.phone.x) / c.phone.y, 0.003);
        EXPECT_GE(fit.x, c.usable.x);
        EXPECT_LE(fit.x + fit.w, c.usable.x + c.usable.w);
        EXPECT_LE(fit.y + fit.h, c.usable.y + c.usable.h);
        EXPECT_GE(fit.y, c.usable.y + std::min(BAR, c.usable.h - fit.h));
    }
}

TEST(SdlWindowPlacement, ARememberedWindowComesBackOnAScreen) {
    const std::vector<WindowRect> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    const std::vector<WindowRect> laptop = {{0, 0, 1366, 736}};
    struct Case {
        const char* what;
        WindowRect saved;
        std::vector<WindowRect> areas;
        WindowRect expected;
    };
    const Case cases[] = {
        {"where it was", {100, 60, 540, 960}, two, {100, 60, 540, 960}},
        {"on the second screen", {2100, 50, 500, 900}, two, {2100, 50, 500, 900}},
        {"half off the right edge", {1500, 60, 540, 960}, two, {1380, 60, 540, 960}},
        {"mostly on the second screen", {1700, 60, 540, 960}, two, {1920, 60, 540, 960}},
        {"above the top", {100, -300, 540, 960}, two, {100, BAR, 540, 960}},
        {"its screen unplugged", {2100, 50, 500, 900}, laptop, {433, 40, 500, 900 * 696 / 900}},
        {"larger than the screen", {0, 0, 540, 960}, laptop, {0, BAR, 391, 696}},
        {"far away", {-5000, 9000, 300, 500}, laptop, {533, 138, 300, 500}},
        {"at the far end of the coordinates", {2147483600, -2147483648, 500, 600}, two, {710, 240, 500, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowRect restored = SdlWindowPlacement::Restore(c.saved, c.areas);
        if (std::string(c.what) == "its screen unplugged") {
            // Moved onto the laptop and taken down in proportion to fit under the title bar.
            EXPECT_LE(restored.h, 736 - BAR);
            EXPECT_NEAR(double(restored.w) / restored.h, 500.0 / 900, 0.01);
            EXPECT_GE(restored.x, 0);
            EXPECT_LE(restored.x + restored.w, 1366);
            continue;
        }
        EXPECT_EQ(restored, c.expected);
    }
}

TEST(SdlWindowPlacement, TheFileKeepsThePlaceAndABadOneIsIgnored) {
    sdltest::TempDir dir;
    const std::string file = dir.File("window.txt");
    const std::vector<WindowRect> laptop = {{0, 0, 1366, 736}};
    EXPECT_EQ(SdlWindowPlacement::Initial(file, laptop), SdlWindowPlacement::FitPortrait(laptop[0]));
    ASSERT_TRUE(SdlWindowPlacement::Save(file, {10, 50, 300, 500}));
    EXPECT_EQ(SdlWindowPlacement::Initial(file, laptop), (WindowRect{10, 50, 300, 500}));
    for (const char* bad : {"", "10 20 30", "a b c d", "0 0 -5 100", "0 0 100 0"}) {
        std::ofstream(file) << bad;
        EXPECT_EQ(SdlWindowPlacement::Initial(file, laptop), SdlWindowPlacement::FitPortrait(laptop[0]))
            << bad;
    }
    EXPECT_EQ(SdlWindowPlacement::Parse(" 5 -6\n70 80\n"), (WindowRect{5, -6, 70, 80}));
    // A place edited far out is taken in before any size is added to it, and still comes back on screen.
    constexpr int LIMIT = SdlWindowPlacement::PLACE_LIMIT;
    EXPECT_EQ(SdlWindowPlacement::Parse("2147483000 -2147483000 540 960"),
              (WindowRect{LIMIT, -LIMIT, 540, 960}));
    std::ofstream(file) << "2147483000 2147483000 100000 100000";
    const WindowRect far = SdlWindowPlacement::Initial(file, laptop);
    EXPECT_GE(far.x, 0);
    EXPECT_LE(far.x + far.w, 1366);
    EXPECT_LE(far.y + far.h, 736);
}

TEST(SdlWindowPlacement, ANameTakenByAFifoOrAFolderOrAHugeFileOpensTheFittedWindowAtOnce) {
    const std::vector<WindowRect> laptop = {{0, 0, 1366, 736}};
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> make;
    };
    const std::vector<Case> cases = {
        // Nothing writes to the FIFO: reading it the usual way waits in open() for good.
        {"a FIFO", [](const std::string& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& file) { ASSERT_TRUE(std::filesystem::create_directory(file)); }},
        {"a huge file",
         [](const std::string& file) {
             std::ofstream(file) << "10 50 300 500" << std::string(SdlWindowPlacement::MAX_FILE_BYTES, ' ');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdltest::TempDir dir;
        const std::string file = dir.File("window.txt");
        c.make(file);
        Log::Clear();
        EXPECT_EQ(SdlWindowPlacement::Initial(file, laptop), SdlWindowPlacement::FitPortrait(laptop[0]));
        ASSERT_EQ(Log::Texts(LogLevel::Warning).size(), 1u);
        EXPECT_NE(Log::Texts(LogLevel::Warning)[0].find("window.txt is ignored"), std::string::npos)
            << Log::Texts(LogLevel::Warning)[0];
    }
}

// Without a window manager nothing restores a window's size after full screen; the placement does.
TEST(SdlWindowPlacement, LeavingFullScreenRestoresTheWindowedSizeAndPlace) {
    sdltest::OffscreenWindow screen(270, 480, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(screen.window(), nullptr);
    SDL_SetWindowPosition(screen.window(), 30, 50);
    SdlWindowPlacement placement(screen.window());
    const WindowRect windowed = placement.Windowed();
    ASSERT_EQ(windowed, (WindowRect{30, 50, 270, 480}));
    for (int round = 0; round < 2; ++round) {
        placement.ToggleFullscreen();
        EXPECT_TRUE(placement.Fullscreen());
        EXPECT_EQ(placement.Windowed(), windowed);  // what it will come back to
        placement.ToggleFullscreen();
        EXPECT_FALSE(placement.Fullscreen());
        EXPECT_EQ(placement.Windowed(), windowed);
    }
}

}  // namespace
}  // namespace engine
