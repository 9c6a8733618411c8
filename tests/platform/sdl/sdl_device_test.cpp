/*
 * Asks the desktop device about its surroundings and checks the answers: network routes, addresses
 * it may open, languages, the data folder and the screen. The static helpers take their input as
 * arguments, so their results don't depend on the machine. The other tests build a device, with a
 * null window and renderer where neither is needed, and set environment variables before they ask.
 * Those are read at the call: one device names two data folders when the variables change in
 * between.
 */
#include "platform/sdl/sdl_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/engine/objects/log.h"
#include "platform/sdl/sdl_test_support.h"

namespace engine {
namespace {

TEST(SdlDevice, DefaultRoutesAreFoundInTheKernelTables) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* name;
        std::string table;
        bool reachable;
    };
    // The row that counts has destination and mask 00000000. Flags are hexadecimal bits, of which
    // 1 means up: 0003 passes, while 0002 lacks that bit and is refused. The loopback row is up as
    // well, so the up bit alone can't decide.
    const Case v4[] = {
        {"default via eth0",
         header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                  "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         true},
        {"only the local subnet", header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         false},
        {"default route that is down",
         header + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", false},
        {"default on loopback", header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
        {"header only", header, false},
        {"unreadable", "", false},
    };
    for (const Case& c : v4) EXPECT_EQ(SdlDevice::HasDefaultRouteV4(c.table), c.reachable) << c.name;

    const std::string zeros(32, '0');
    const std::string local = "fe800000000000000000000000000000 40 " + zeros + " 00 " + zeros +
                              " 00000100 00000001 00000000 00000001     eth0\n";
    // Here the destination comes first, then its prefix length, so 32 zeros followed by 00 make
    // the default route. The reject row has flags 00000201: it is up and on eth0, so a check of
    // those two things alone would accept it.
    const Case v6[] = {
        {"default via eth0",
         local + zeros + " 00 " + zeros +
             " 00 fe800000000000000000000000000001 00000400 "
             "00000001 00000000 00450003     eth0\n",
         true},
        {"link-local only", local, false},
        {"unreachable default on lo",
         zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200       lo\n", false},
        {"reject route",
         zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00000201     eth0\n", false},
    };
    for (const Case& c : v6) EXPECT_EQ(SdlDevice::HasDefaultRouteV6(c.table), c.reachable) << c.name;
}

TEST(SdlDevice, OpensOnlyAddressesWithAScheme) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/app?id=1&ref=a%20b", true},
        {"market://details?id=com.example.game", true},
        {"mailto:someone@example.org", true},
        {"-a-flag", false},
        {"/etc/passwd", false},
        {"example.org/page", false},
        {":nothing", false},
        {"1http://x", false},
        {"https://example.org/with space", false},
        {"https://example.org/\nsecond", false},
        {"", false},
    };
    for (auto [url, ok] : cases) EXPECT_EQ(SdlDevice::IsOpenableUrl(url), ok) << url;

    Log::Clear();
    SdlDevice device(nullptr, nullptr);
    EXPECT_FALSE(device.OpenURL("--help"));
    EXPECT_TRUE(Log::Contains("--help"));
    // Cleared again so that the search below can't find a line left by OpenURL.
    Log::Clear();
    EXPECT_FALSE(device.OpenStorePage("-store")) << "the store page is checked the same way";
    EXPECT_TRUE(Log::Contains("-store"));
}

TEST(SdlDevice, LanguagesAreBareCodesMostPreferredFirst) {
    // Region, encoding and case go: "EN-us" becomes "en", the second "de" adds nothing, and "C"
    // and the empty entry yield no language.
    EXPECT_EQ(SdlDevice::LanguagesOf({"de_DE", "de", "EN-us", "fr", "pt_BR.UTF-8", "C", ""}),
              (std::vector<std::string>{"de", "en", "fr", "pt"}));

    sdltest::ScopedEnv lcAll("LC_ALL", nullptr);
    sdltest::ScopedEnv messages("LC_MESSAGES", nullptr);
    sdltest::ScopedEnv lang("LANG", "de_DE.UTF-8");
    sdltest::ScopedEnv language("LANGUAGE", "de_DE:fr");
    EXPECT_EQ(SdlDevice(nullptr, nullptr).PreferredLanguages(), (std::vector<std::string>{"de", "fr"}));
}

// The messages locale: LANGUAGE's list first, then the first of LC_ALL, LC_MESSAGES and LANG.
TEST(SdlDevice, TheMessagesLocaleOfTheEnvironmentComesFirst) {
    struct Case {
        const char *language, *lcAll, *messages, *lang;
        std::vector<std::string> first;
    };
    // In the second row LC_ALL hides LC_MESSAGES: "ar" is missing between "es" and "en".
    const std::vector<Case> cases{
        {nullptr, nullptr, "ar_EG.UTF-8", "en_US.UTF-8", {"ar", "en"}},
        {nullptr, "es_ES.UTF-8", "ar_EG.UTF-8", "en_US.UTF-8", {"es", "en"}},
        {"fr:de", nullptr, "ar_EG.UTF-8", "en_US.UTF-8", {"fr", "de", "ar", "en"}},
        {nullptr, nullptr, nullptr, "de_AT.UTF-8", {"de"}},
    };
    for (const Case& c : cases) {
        sdltest::ScopedEnv language("LANGUAGE", c.language);
        sdltest::ScopedEnv lcAll("LC_ALL", c.lcAll);
        sdltest::ScopedEnv messages("LC_MESSAGES", c.messages);
        sdltest::ScopedEnv lang("LANG", c.lang);
        std::vector<std::string> got = SdlDevice(nullptr, nullptr).PreferredLanguages();
        // Compares the front of the list, so languages that follow the expected ones don't matter.
        got.resize(std::min(got.size(), c.first.size()));
        EXPECT_EQ(got, c.first) << (c.messages ? c.messages : "") << " " << (c.lang ? c.lang : "");
    }
}

TEST(SdlDevice, DataDirectoryComesFromTheEnvironmentOrSdl) {
    sdltest::TempDir dir;
    SdlDevice device(nullptr, nullptr);
    {
        sdltest::ScopedEnv data("HEXFILL_DATA_DIR", dir.File("saves").c_str());
        EXPECT_EQ(device.DataDirectory(), dir.File("saves") + "/");
        EXPECT_TRUE(std::filesystem::is_directory(dir.File("saves")));
    }
    sdltest::ScopedEnv unset("HEXFILL_DATA_DIR", nullptr);
    sdltest::ScopedEnv xdg("XDG_DATA_HOME", dir.File("xdg").c_str());
    std::string pref = device.DataDirectory();
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(pref.rfind(dir.File("xdg"), 0), 0u) << pref;
    EXPECT_EQ(pref.back(), '/');
    EXPECT_NE(pref.find("hexfill"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(pref));
}

TEST(SdlDevice, TheScreenIsTheDrawableAndAllOfItIsSafe) {
    sdltest::OffscreenWindow window(120, 200, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(window.renderer(), nullptr) << SDL_GetError();
    // Declared after the window, so it is destroyed before the window and renderer it was given.
    SdlDevice device(window.window(), window.renderer());
    EXPECT_EQ(device.ScreenSize(), (Vec2i{120, 200}));
    EXPECT_EQ(device.SafeArea(), (Rect{0, 0, 120, 200}));
    EXPECT_EQ(device.Platform(), RuntimePlatform::LinuxPlayer);
}

}  // namespace
}  // namespace engine
