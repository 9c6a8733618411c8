// The cross-promotion banner in a scene of its own, with the game's application-wide services and a
// real HTTP server on 127.0.0.1 that plays both the remote configuration and the host of the
// pictures: the eligible app shown once every five minutes with its picture downloaded once, the tap
// that opens the store page (a hostile store id comes out escaped), remembers the app and reports
// it (a store id that names one of the game's own keys leaves that value alone), the downloads that
// fail, stall or bring something that is no small picture, and the remote descriptions that show
// nothing. Pictures are decoded by the SDL front end's decoder.
#include "services/cross_promotion_controller.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/data_manager.h"
#include "maker/make_level_controller.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/sdl/sdl_render_backend.h"
#include "scenes/cross_promotion_banner.h"
#include "scenes/scene_kit.h"
#include "services/ads_manager.h"
#include "services/rate_us_manager.h"
#include "services_test_support.h"
#include "support/test_http_server.h"

namespace hexfill::test {
namespace {

using namespace std::chrono_literals;
using Item = CrossPromotionItem;

constexpr const char* OWN_ID = "org.hexfill.game";  // the settings' applicationIdentifier
constexpr const char* DOWNLOAD_FAILED = "could not be downloaded";

// A PNG of the given size, made with SDL_image.
std::string Png(int width, int height, const std::string& file) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0xff, 0x7a, 0x6b, 0xff));
    IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class CrossPromotionTest : public ServicesTest {
  protected:
    TestHttpServer server;
    TestClock clock;

    void SetUp() override {
        ServicesTest::SetUp();
        Prepare();
    }

    // The remote side answers the fetch with these items; the replies for the pictures follow.
    void ServeItems(const std::vector<Item>& items) {
        nlohmann::json list = nlohmann::json::array();
        for (const Item& item : items) list.push_back({{"bundleId", item.bundleId}, {"icon", item.icon}});
        server.Enqueue(
            Reply::Ok(nlohmann::json{{"cross_promption", {{"crossPromotionItems", list}}}}.dump()));
    }

    // A scene with the services and a banner in a slot of its canvas, on a run whose services talk
    // to the server.
    void Start() {
        OpenServices(server.Url("/remote"), server.Url("/collect"));
        StartScene([] {
            const scenes::Stage stage = scenes::MakeStage("Canvas");
            scenes::BuildCrossPromotionBanner(scenes::MakeNode(stage.root, "CrossPromotionSlot"));
        });
    }
    // Ends the run and starts another on the same data folder (the banner's shared state is gone).
    // The remote values are fetched afresh, not taken from the last run's cache.
    void NewRun() {
        Restart();
        std::filesystem::remove(data.File(std::string(engine::RemoteConfigService::CACHE_FILE_NAME)));
        Prepare();
    }
    // The banner's screen entered again, as a player coming back to it.
    void EnterAgain() {
        engine::SceneManager::LoadScene(0);
        runner().Step(2);
    }

    // Frames while the services' and the download's threads work in real time.
    bool StepUntilReal(const std::function<bool()>& condition, std::chrono::seconds bound = 20s) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            runner().Step();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    bool StepUntilShown() {
        return StepUntilReal([] { return alpha() > 0.99f; });
    }

    static CrossPromotionController& banner() {
        auto* found = engine::SceneManager::FindObjectOfType<CrossPromotionController>();
        EXPECT_NE(found, nullptr);
        return *found;
    }
    static float alpha() { return banner().canvasGroup.get()->alpha; }
    static int pictureWidth() {
        const auto& picture = CrossPromotionController::downloadedTexture();
        return picture ? picture->size.x : 0;
    }
    std::vector<std::string> pictureRequests() const {
        std::vector<std::string> out;
        for (const ReceivedRequest& r : server.Requests())
            if (r.target != "/remote" && r.target != "/collect") out.push_back(r.target);
        return out;
    }
    std::string Picture(int width, int height) { return Png(width, height, data.File("picture.png")); }

  private:
    void Prepare() {
        runner().render().imageDecoder = engine::SdlRenderBackend::DecodeImage;
        CrossPromotionController::SetClock(clock.Function());
    }
};

TEST_F(CrossPromotionTest, AnEligibleAppIsShownOnceEveryFiveMinutesWithItsPictureDownloadedOnce) {
    ServeItems({{OWN_ID, server.Url("/own.png")}, {"com.example.lines", server.Url("/lines.png")}});
    server.Enqueue(Reply::Ok(Picture(64, 48)));
    Start();
    EXPECT_EQ(alpha(), 0);
    ASSERT_TRUE(StepUntilShown());
    ASSERT_TRUE(CrossPromotionController::selectedPromotionItem());
    EXPECT_EQ(CrossPromotionController::selectedPromotionItem()->bundleId, "com.example.lines");
    EXPECT_EQ(pictureRequests(), std::vector<std::string>{"/lines.png"});
    // The picture is decoded and shown.
    const engine::TextureId texture = CrossPromotionController::downloadedTexture()->texture;
    ASSERT_NE(runner().render().Made(texture), nullptr);
    EXPECT_EQ(runner().render().Made(texture)->width, 64);
    EXPECT_EQ(runner().render().Made(texture)->height, 48);
    EXPECT_EQ(banner().rawImage.get()->sprite.texture, texture);
    ASSERT_TRUE(CrossPromotionController::lastShowTime());

    // Ten seconds on, it fades out.
    runner().StepSeconds(CrossPromotionController::SHOWN_SECONDS - 0.5f);
    EXPECT_GT(alpha(), 0.99f);
    runner().StepSeconds(1);
    EXPECT_EQ(alpha(), 0);

    // Back on the screen within five minutes: nothing.
    clock.Advance(4min + 59s);
    EnterAgain();
    runner().StepSeconds(CrossPromotionController::SHOWN_SECONDS + 1);
    EXPECT_EQ(alpha(), 0);

    // After them: the same app, its picture reused.
    clock.Advance(2s);
    EnterAgain();
    ASSERT_TRUE(StepUntilShown());
    EXPECT_EQ(CrossPromotionController::selectedPromotionItem()->bundleId, "com.example.lines");
    EXPECT_EQ(banner().rawImage.get()->sprite.texture, texture);
    EXPECT_EQ(pictureRequests().size(), 1u);
    EXPECT_TRUE(engine::Log::Texts(engine::LogLevel::Warning).empty());
    EXPECT_TRUE(engine::Log::Texts(engine::LogLevel::Error).empty());
}

TEST_F(CrossPromotionTest, ATapOpensTheStorePageWithEveryValueEscapedRemembersTheAppAndReportsIt) {
    // A store id made to break out of its place in the address: another parameter, a fragment, a
    // path, a space, a non-ASCII letter and a line break.
    const std::string hostile = "evil\"&id=com.attacker#top/../ \xc3\xa9\n";
    ServeItems({{hostile, server.Url("/a.png")}, {"com.example.b", server.Url("/b.png")}});
    server.SetDefaultReply(Reply::Ok(Picture(64, 64)));
    Start();
    ASSERT_TRUE(StepUntilShown());
    const std::string first = CrossPromotionController::selectedPromotionItem()->bundleId;
    const std::string second = first == hostile ? "com.example.b" : hostile;

    // The player taps the banner while it shows, twice for the two apps.
    std::vector<std::string> tapped;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(CrossPromotionController::selectedPromotionItem());
        tapped.push_back(CrossPromotionController::selectedPromotionItem()->bundleId);
        TapOn(banner().object());
        EXPECT_EQ(
            engine::KeyValueStore::Current().GetInt(CrossPromotionController::TappedKey(tapped.back()), 0),
            1);
        EXPECT_FALSE(CrossPromotionController::selectedPromotionItem());
        EXPECT_FALSE(CrossPromotionController::downloadedTexture());
        EXPECT_EQ(alpha(), 0);
        clock.Advance(6min);
        EnterAgain();
        if (showing == 0) {
            ASSERT_TRUE(StepUntilShown());
        }
    }
    EXPECT_EQ(tapped, (std::vector<std::string>{first, second})) << "a tapped app is never offered again";

    const std::string referrer =
        "&referrer=utm_source%3DCrossPromotion%26utm_medium%3DCrossPromotion%26utm_campaign%3Dhexfill";
    const std::string escaped = "evil%22%26id%3Dcom.attacker%23top%2F..%2F%20%C3%A9%0A";
    const std::vector<std::string> opened = runner().device().openedUrls;
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(runner().device().openedStorePages.empty()) << "another app's page, not the game's own";
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(opened[i], "https://play.google.com/store/apps/details?id=" +
                                 (tapped[i] == hostile ? escaped : std::string("com.example.b")) + referrer);

    // Both taps reached the engine's analytics at once.
    const std::string events = data.Read("events.jsonl");
    size_t clicks = 0;
    for (size_t at = events.find("Cross_Promotion_Click"); at != std::string::npos;
         at = events.find("Cross_Promotion_Click", at + 1))
        ++clicks;
    EXPECT_EQ(clicks, 2u) << events;

    // With every app tapped the banner stays invisible, and a tap on it opens nothing.
    runner().StepSeconds(CrossPromotionController::SHOWN_SECONDS + 1);
    EXPECT_EQ(alpha(), 0);
    TapOn(banner().object());
    EXPECT_EQ(runner().device().openedUrls.size(), 2u);
    // The apps stay remembered in a new run.
    NewRun();
    ServeItems({{hostile, server.Url("/a.png")}});
    Start();
    runner().StepSeconds(CrossPromotionController::SHOWN_SECONDS + 1);
    EXPECT_FALSE(CrossPromotionController::selectedPromotionItem());
}

TEST_F(CrossPromotionTest, AStoreIdThatNamesOneOfTheGamesOwnKeysLeavesItsValueAlone) {
    // A player some way into the game, with the values the game and the maker keep.
    DataManager& progress = DataManager::Instance();
    progress.numberOfHint = 7;
    progress.worldDatas.at(0).numberOfLevelCleared = 12;
    DataManager::Save();
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    const std::vector<std::string> gameKeys = {"Data", std::string(AdsManager::GAME_PLAYED_KEY),
                                               std::string(RateUsManager::COUNTER_KEY),
                                               MakeLevelController::WORLD_KEY};
    store.SetInt(gameKeys[1], 9);
    store.SetInt(gameKeys[2], 4);
    store.SetInt(gameKeys[3], 2);
    const std::string record = store.GetString("Data");
    // An app tapped in an earlier version, which kept the mark under the bare store id.
    store.SetInt("com.example.old", 1);

    std::vector<Item> items = {{"com.example.old", server.Url("/old.png")}};
    for (const std::string& key : gameKeys) items.push_back({key, server.Url("/p.png")});
    ServeItems(items);
    server.SetDefaultReply(Reply::Ok(Picture(64, 64)));
    Start();
    std::vector<std::string> tapped;
    for (std::size_t showing = 0; showing < gameKeys.size(); ++showing) {
        ASSERT_TRUE(StepUntilShown());
        tapped.push_back(CrossPromotionController::selectedPromotionItem()->bundleId);
        TapOn(banner().object());
        clock.Advance(6min);
        EnterAgain();
    }
    std::sort(tapped.begin(), tapped.end());
    std::vector<std::string> sortedKeys = gameKeys;
    std::sort(sortedKeys.begin(), sortedKeys.end());
    EXPECT_EQ(tapped, sortedKeys) << "the app tapped before is not offered";
    runner().StepSeconds(CrossPromotionController::SHOWN_SECONDS + 1);
    EXPECT_FALSE(CrossPromotionController::selectedPromotionItem());

    EXPECT_EQ(store.GetString("Data"), record);
    EXPECT_EQ(store.GetInt(gameKeys[1]), 9);
    EXPECT_EQ(store.GetInt(gameKeys[2]), 4);
    EXPECT_EQ(store.GetInt(gameKeys[3]), 2);
    EXPECT_EQ(store.GetInt(CrossPromotionController::TappedKey("Data")), 1);

    // The next start has the player where they were, and still offers none of these apps.
    NewRun();
    EXPECT_EQ(DataManager::Instance().numberOfHint, 7);
    EXPECT_EQ(DataManager::Instance().worldDatas.at(0).numberOfLevelCleared, 12);
    ServeItems(items);
    Start();
    runner().StepSeconds(CrossPromotionController::SHOWN_SECONDS + 1);
    EXPECT_FALSE(CrossPromotionController::selectedPromotionItem());
    EXPECT_TRUE(engine::Log::Texts(engine::LogLevel::Error).empty());
}

TEST_F(CrossPromotionTest, AFailedDownloadLogsOneLineShowsThePlaceholderAndIsTriedAgainUnlessNoPictureCame) {
    std::string bomb = Picture(8, 8);
    // The header claims 30000 x 30000 pixels: refused before anything is decoded.
    bomb[16] = 0, bomb[17] = 0, bomb[18] = 0x75, bomb[19] = 0x30, bomb[20] = 0, bomb[21] = 0, bomb[22] = 0x75,
    bomb[23] = 0x30;
    // A format whose size is only known once it is decoded: one that says 20000 x 20000 in as many
    // bytes would take gigabytes and seconds of the main thread.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)"
                            R"(<rect width="40" height="40" fill="red"/></svg>)";
    struct Case {
        const char* what;
        std::string icon;
        std::optional<Reply> reply;  // none: no request may be made
        const char* reason;
        bool askedAgain;  // whether the next showing downloads it again
    };
    const std::vector<Case> cases = {
        {"a file address", "file:///etc/hostname", std::nullopt, "not an http or https address", true},
        {"an address of another scheme", "ftp://127.0.0.1/p.png", std::nullopt,
         "not an http or https address", true},
        {"a missing picture", server.Url("/p.png"), Reply::Status(404), "HTTP 404", true},
        {"a closed connection", server.Url("/p.png"), Reply::Closed(), "", true},
        {"more than a megabyte", server.Url("/p.png"), Reply::HugeBody(2 * 1024 * 1024),
         "larger than 1048576", false},
        {"no picture", server.Url("/p.png"), Reply::Ok("<html>surprise</html>"), "not a picture", false},
        {"a picture too wide", server.Url("/p.png"), Reply::Ok(Picture(1100, 8)), "1100 x 8 pixels", false},
        {"a picture that claims to be huge", server.Url("/p.png"), Reply::Ok(bomb), "30000 x 30000 pixels",
         false},
        {"a picture whose size is not read first", server.Url("/p.svg"), Reply::Ok(svg),
         "not a picture in a format whose size is read first", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewRun();
        const size_t before = pictureRequests().size();
        ServeItems({{"com.example.b", c.icon}});
        if (c.reply) server.Enqueue(*c.reply);
        Start();
        ASSERT_TRUE(StepUntilShown());
        EXPECT_EQ(pictureRequests().size(), before + (c.reply ? 1 : 0));
        const std::vector<std::string> lines = LogLinesWith(DOWNLOAD_FAILED);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_EQ(pictureWidth(), 1) << "the placeholder stays";
        EXPECT_TRUE(engine::Log::Texts(engine::LogLevel::Error).empty());

        // The next showing: a download that failed on the way is tried again, and now the picture
        // comes; an address that brought no picture the banner takes is not asked again in this run.
        const bool asks = c.reply && c.askedAgain;
        if (asks) server.Enqueue(Reply::Ok(Picture(60, 60)));
        clock.Advance(5min);
        EnterAgain();
        ASSERT_TRUE(StepUntilShown());
        EXPECT_EQ(pictureRequests().size(), before + (c.reply ? 1 : 0) + (asks ? 1 : 0));
        EXPECT_EQ(pictureWidth(), asks ? 60 : 1);
    }
}

TEST_F(CrossPromotionTest, AStalledDownloadEndsAfterTenSecondsAndABannerThatGoesAwayCutsItShort) {
    ServeItems({{"com.example.b", server.Url("/p.png")}});
    server.Enqueue(Reply::Stalled(30s, Reply::Ok(Picture(64, 64))));
    Start();
    ASSERT_TRUE(StepUntilShown());
    const std::vector<std::string> lines = LogLinesWith(DOWNLOAD_FAILED);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no answer within 10000 ms"), std::string::npos) << lines[0];

    // A banner put away while its picture stalls: the next one starts a download of its own.
    server.Enqueue(Reply::Stalled(30s, Reply::Ok(Picture(64, 64))));
    server.Enqueue(Reply::Ok(Picture(64, 64)));
    clock.Advance(6min);
    EnterAgain();
    ASSERT_TRUE(server.WaitForRequests(3));
    engine::Object* object = banner().object();
    object->SetActive(false);
    object->SetActive(true);
    ASSERT_TRUE(StepUntilShown());
    EXPECT_EQ(pictureWidth(), 64);
    EXPECT_EQ(pictureRequests().size(), 3u);
}

TEST_F(CrossPromotionTest, NothingIsShownWithoutAnAppToOfferOrWithoutANetwork) {
    struct Case {
        const char* what;
        std::string remote;  // the remote configuration's answer
        bool online = true;
        const char* warning = nullptr;
    };
    const std::vector<Case> cases = {
        {"no value", "{}"},
        {"an empty description", R"({"cross_promption": {}})"},
        {"an empty list", R"({"cross_promption": {"crossPromotionItems": []}})"},
        {"only this game", R"({"cross_promption": {"crossPromotionItems": [{"bundleId": "org.hexfill.game",
            "icon": "http://127.0.0.1:1/p.png"}]}})"},
        {"a description that is no JSON", R"({"cross_promption": "crossPromotionItems: none"})", true,
         "Cross promotion: the remote description is not JSON"},
        {"a description nested too deeply",
         R"({"cross_promption": ")" + std::string(100, '[') + std::string(100, ']') + R"("})", true,
         "Cross promotion: the remote description is nested more than 64 levels deep"},
        {"no network", R"({"cross_promption": {"crossPromotionItems": [{"bundleId": "com.example.b",
            "icon": "http://127.0.0.1:1/p.png"}]}})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewRun();
        runner().device().internetReachable = c.online;
        server.Enqueue(Reply::Ok(c.remote));
        Start();
        ASSERT_TRUE(StepUntilReal([] { return ServicesInit::isRemoteConfigFetched.load(); }));
        runner().StepSeconds(CrossPromotionController::SHOWN_SECONDS + 1);
        EXPECT_EQ(alpha(), 0);
        EXPECT_FALSE(CrossPromotionController::selectedPromotionItem());
        EXPECT_FALSE(CrossPromotionController::lastShowTime());
        EXPECT_TRUE(pictureRequests().empty());
        const std::vector<std::string> warnings = engine::Log::Texts(engine::LogLevel::Warning);
        if (c.warning) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        }
    }
}

}  // namespace
}  // namespace hexfill::test
