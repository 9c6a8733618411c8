// The start-up of the outside services against a real HTTP server on 127.0.0.1: the defaults until
// the fetch has finished, the fetched values after it, a server that fails, stalls or answers
// garbage, values of the wrong kind, the three-hour cache, development mode, a build without
// addresses, and the analytics events that wait for the service.
#include "services/services_init.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/objects/time.h"
#include "services/remote_config_key.h"
#include "services_test_support.h"
#include "support/test_http_server.h"

namespace hexfill::test {
namespace {

using engine::Log;
using engine::LogLevel;
using namespace std::chrono_literals;

// The tests pass the keys as the server's JSON spells them. The first test pins
// RemoteConfigKey::kCrossPromotion to the same spelling as PROMOTION, so changing only one of the
// two fails there.
constexpr const char* DELAY = "interstitial_delay";
constexpr const char* START_AT = "interstitial_start_at";
constexpr const char* PROMOTION = "cross_promption";

// The base class's TearDown closes the outside services before the members are destroyed, so their
// worker threads have stopped using the server by the time it goes away.
class ServicesInitTest : public ServicesTest {
  protected:
    TestHttpServer server;

    // The tweak runs last in OpenServices, just before the services are built, so it can override
    // anything set there, such as the fetch timeout or the clock.
    void OpenWithServer(const std::function<void(engine::OutsideServices::Options&)>& tweak = {}) {
        OpenServices(server.Url("/remote"), server.Url("/collect"), tweak);
    }
    // Waits in real time, without frames, for what the services' threads do.
    static bool Fetched() {
        // The flag means that the fetch is over, not that it succeeded: it also rises after a
        // failed fetch and in development mode, where no request is made. A test that needs
        // fetched values must check the values too.
        return Eventually([] { return ServicesInit::isRemoteConfigFetched.load(); });
    }
    static std::string Value(const char* key) { return ServicesInit::GetValueRemoteConfig(key); }
};

TEST_F(ServicesInitTest, TheDefaultsAnswerUntilTheFetchHasFinishedThenTheFetchedValues) {
    EXPECT_EQ(RemoteConfigKey::kCrossPromotion, "cross_promption");
    // The reply is queued before the services open, so the fetch cannot overtake it. Its 400 ms
    // stall is the window in which the checks after StartScene must still see the defaults.
    server.Enqueue(
        Reply::Stalled(400ms, Reply::Ok(R"({"interstitial_delay": 45, "cross_promption": {"app": "x"}})")));
    OpenWithServer();
    StartScene();
    EXPECT_EQ(Value(DELAY), "60");
    EXPECT_EQ(Value(START_AT), "5");
    EXPECT_EQ(Value(PROMOTION), "{}");
    EXPECT_FALSE(ServicesInit::isRemoteConfigFetched);

    ASSERT_TRUE(Fetched());
    EXPECT_TRUE(ServicesInit::isServicesInitialized);
    EXPECT_EQ(ServicesInit::dependencyStatus(), engine::DependencyStatus::Available);
    EXPECT_EQ(Value(DELAY), "45");
    EXPECT_EQ(ServicesInit::GetIntValueRemoteConfig(DELAY), 45);
    EXPECT_EQ(Value(START_AT), "5") << "a key the server does not send keeps its default";
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The nested braces build the object {"app": "x"}, not an array, because the inner
    // list is a pair that starts with a string.
    EXPECT_EQ(ServicesInit::GetJsonValueRemoteConfig(PROMOTION), (nlohmann::json{{"app", "x"}}));
    // An unknown key is also answered quietly: the log checks at the end of this test would catch
    // an error or a warning about it.
    EXPECT_EQ(Value("no_such_key"), "");
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/remote");
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
    EXPECT_TRUE(Log::Texts(LogLevel::Warning).empty());
}

TEST_F(ServicesInitTest, AServerThatFailsStallsOrAnswersGarbageLeavesTheDefaultsWithOneLine) {
    struct Case {
        const char* what;
        Reply reply;
    };
    // Where a body names the delay it says 1, so a rejected answer that was applied all the same
    // would show as "1" instead of the default "60".
    const std::vector<Case> cases = {
        {"a server error", Reply::Status(500, R"({"interstitial_delay": 1})")},
        {"a closed connection", Reply::Closed()},
        {"bytes that are no HTTP", Reply::Garbled()},
        {"an answer that is not JSON", Reply::Ok("interstitial_delay=1")},
        {"JSON that is not an object", Reply::Ok("[1, 2]")},
        // 140 KB of brackets: writing the value out once overflowed the stack of the service's thread.
        {"an answer nested too deeply", Reply::Ok(R"({"interstitial_delay": 1, "cross_promption": )" +
                                                  std::string(70000, '[') + std::string(70000, ']') + "}")},
        {"a 50 MB answer", Reply::HugeBody(50u << 20)},
        {"an answer slower than the timeout", Reply::Stalled(3s, Reply::Ok(R"({"interstitial_delay": 1})"))},
    };
    for (const Case& c : cases) {
        // Restarting lowers the flags and clears the log, so Fetched() cannot answer for the case
        // before and the count of one line holds for each case alone. The data folder stays the
        // same, so a failed answer kept in the cache would spoil the next case.
        Restart();
        server.Enqueue(c.reply);
        // The half-second limit is what makes the last case fail: its valid JSON would only arrive
        // after 3 s.
        OpenWithServer([](engine::OutsideServices::Options& o) { o.remoteConfig.timeout = 500ms; });
        StartScene();
        ASSERT_TRUE(Fetched()) << c.what;
        EXPECT_TRUE(ServicesInit::isServicesInitialized) << c.what;
        EXPECT_EQ(Value(DELAY), "60") << c.what;
        EXPECT_EQ(Value(PROMOTION), "{}") << c.what;
        EXPECT_EQ(LogLinesWith("Remote configuration: the fetch").size(), 1u) << c.what;
        EXPECT_TRUE(Log::Texts(LogLevel::Error).empty()) << c.what;
        runner().Step(5);  // and the game goes on
    }
}

TEST_F(ServicesInitTest, AValueOfTheWrongKindFallsBackToItsDefaultWithOneWarning) {
    // The two literals join into one valid JSON object, so the fetch itself succeeds. Each value
    // is wrong in its own way: a text where an integer belongs, a fraction, and a string whose
    // content {"app": breaks off before its value.
    server.Enqueue(Reply::Ok(R"({"interstitial_delay": "soon", "interstitial_start_at": 2.5,)"
                             R"( "cross_promption": "{\"app\": "})"));
    OpenWithServer();
    StartScene();
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(Value(DELAY), "soon") << "the text itself is answered; its reader decides";
    // Cleared here so that the counts below cover only the typed reads.
    Log::Clear();
    // The integers are read at every interstitial request: their warnings come once in the run.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(ServicesInit::GetIntValueRemoteConfig(DELAY), 60);
        EXPECT_EQ(ServicesInit::GetIntValueRemoteConfig(START_AT), 5);
    }
    EXPECT_EQ(ServicesInit::GetJsonValueRemoteConfig(PROMOTION), nlohmann::json::object());
    // Six integer reads and one JSON read give three warnings, one for each key.
    EXPECT_EQ(Log::Texts(LogLevel::Warning).size(), 3u);
    EXPECT_EQ(LogLinesWith("\"interstitial_delay\"").size(), 1u);
    EXPECT_EQ(LogLinesWith("\"interstitial_start_at\"").size(), 1u);
    EXPECT_EQ(LogLinesWith("\"cross_promption\" is not JSON").size(), 1u);

    // Another run warns again.
    Restart();
    // No second reply is queued: "soon" comes back from the cache in the data folder, which
    // Restart leaves in place.
    OpenWithServer();
    StartScene();
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(ServicesInit::GetIntValueRemoteConfig(DELAY), 60);
    EXPECT_EQ(LogLinesWith("\"interstitial_delay\"").size(), 1u);
}

TEST_F(ServicesInitTest, FetchedValuesAreKeptForThreeHoursAcrossRuns) {
    TestClock clock;
    const auto withClock = [&](engine::OutsideServices::Options& o) {
        o.remoteConfig.now = clock.Function();
    };
    // A default reply answers any number of requests, so a fetch too many would succeed and show
    // in the request count.
    server.SetDefaultReply(Reply::Ok(R"({"interstitial_delay": 30})"));
    OpenWithServer(withClock);
    StartScene();
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(Value(DELAY), "30");

    // A later run within three hours answers from the cache, whatever the server says now.
    server.SetDefaultReply(Reply::Ok(R"({"interstitial_delay": 90})"));
    // The stored 30 is now 2 h 59 min old, one minute short of the limit.
    clock.Advance(2h + 59min);
    Restart();
    OpenWithServer(withClock);
    StartScene();
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(Value(DELAY), "30");
    EXPECT_EQ(server.RequestCount(), 1u);

    // 2 h 59 min and 2 min make 3 h 1 min since the fetch. The age counts from the fetch, not from
    // the last run: had the second run renewed it, the values would be 2 min old and 30 would
    // still be answered.
    clock.Advance(2min);
    Restart();
    OpenWithServer(withClock);
    StartScene();
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(Value(DELAY), "90");
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(ServicesInitTest, DevelopmentModeAnswersEveryDefaultWithALogLineAndFetchesNothing) {
    TempDir assets;
    assets.Write("settings.json", R"({"developmentMode": true})");
    // SetUp has already loaded the English terms from the usual assets folder, so this one needs
    // nothing but the settings. TearDown sets the directory back.
    engine::Resources::SetAssetsDirectory(assets.Path());
    // The server offers 45 only to give a forbidden fetch something to show.
    server.SetDefaultReply(Reply::Ok(R"({"interstitial_delay": 45})"));
    OpenWithServer();
    StartScene();
    ASSERT_TRUE(Fetched());
    EXPECT_TRUE(ServicesInit::isServicesInitialized);
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {DELAY, "60"}, {START_AT, "5"}, {PROMOTION, "{}"}}) {
        Log::Clear();
        EXPECT_EQ(Value(key), value);
        EXPECT_EQ(LogLinesWith("Remote Config: ").size(), 1u) << key;
        // Together with the count above, this proves that the single line logged is the one
        // carrying this key's default.
        EXPECT_EQ(LogLinesWith(std::string("Remote Config: ") + value).size(), 1u) << key;
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ServicesInitTest, WithoutAddressesOrServicesTheGameRunsOnTheDefaultsAndEventsWait) {
    // Two ways of having no services: opened without addresses, then not opened at all. Restart
    // drops those of the first pass, so the second finds none current.
    for (const bool servicesOpen : {true, false}) {
        Restart();
        if (servicesOpen) OpenServices();
        StartScene();
        app().LogEvent("World_1_Level_0_Start");
        if (servicesOpen) {
            // The status stays empty until the check of the services has ended, so its value can
            // only be read after this wait.
            ASSERT_TRUE(Eventually([] { return ServicesInit::dependencyStatus().has_value(); }));
            EXPECT_EQ(ServicesInit::dependencyStatus(), engine::DependencyStatus::UnavailableMissing);
        }
        // These frames give a flush that wrongly started without readiness time to empty the event
        // cache, which is checked at the end of the pass.
        runner().StepSeconds(2);
        if (servicesOpen) {
            // No address is how the game ships: it is said once, and not as an error.
            EXPECT_TRUE(Log::Texts(LogLevel::Error).empty()) << Log::Texts(LogLevel::Error).front();
            // The streamed message is evaluated only when the check fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(Log::Texts(LogLevel::Warning).empty()) << Log::Texts(LogLevel::Warning).front();
            const std::vector<std::string> lines = LogLinesWith("no address set");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind("Services: the analytics and remote configuration are off", 0), 0u)
                << lines[0];
            EXPECT_EQ(Log::Texts(LogLevel::Info), lines);
        } else {
            ASSERT_EQ(Log::Texts(LogLevel::Error).size(), 1u);
            EXPECT_NE(Log::Texts(LogLevel::Error)[0].find("none are open"), std::string::npos)
                << Log::Texts(LogLevel::Error)[0];
        }
        EXPECT_FALSE(ServicesInit::isServicesInitialized);
        EXPECT_FALSE(ServicesInit::isRemoteConfigFetched);
        EXPECT_EQ(Value(DELAY), "60");
        EXPECT_EQ(app().cachedAnalyticsEvents().size(), 1u);
    }
}

TEST_F(ServicesInitTest, EventsLoggedEarlyReachTheServiceInOrderOnePerFrameFromASecondAfterReadiness) {
    server.SetDefaultReply(Reply::Ok("{}"));
    OpenWithServer();
    engine::SceneManager::Register(0, "Play", [] { scenes::BuildApplicationServices(nullptr); });
    // StartScene is not used because it also runs the first frame, which would start the services
    // before the early events are logged.
    runner().LoadScene(0);  // built, not yet started: the services are not up
    app().LogEvent("First");
    app().LogEvent("Second", nlohmann::ordered_json{{"level", 3}, {"world", "Beginner"}});
    app().LogEvent("Third");
    // The built-in analytics has each of them at once, parameters in their own kinds.
    std::vector<nlohmann::json> recorded;
    std::ifstream lines(data.File("events.jsonl"));
    for (std::string line; std::getline(lines, line);) recorded.push_back(nlohmann::json::parse(line));
    // The file is read without any wait, so each event must be on disk by the time LogEvent
    // returns.
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[1]["parameters"], (nlohmann::json{{"level", 3}, {"world", "Beginner"}}));

    engine::AnalyticsService& service = engine::OutsideServices::Current().Analytics();
    runner().Step();  // starts the services
    ASSERT_TRUE(Eventually([] { return ServicesInit::isServicesInitialized.load(); }));
    // The worker hands readiness to the main thread: it lands in whichever frame comes after it,
    // so frames are stepped in real time until it has.
    ASSERT_TRUE(Eventually([this] {
        runner().Step();
        return app().analyticsFlushStarted();
    }));
    const float ready = engine::Time::time();
    app().LogEvent("Direct");
    EXPECT_EQ(service.UnsentCount(), 1u) << "once the service is ready, an event goes at once";

    ASSERT_TRUE(runner().StepUntil([&] { return service.UnsentCount() > 1; }, 200));
    const float first = engine::Time::time();
    // The wait starts inside the frame's update, and that frame counts towards it.
    EXPECT_GE(first - ready, ApplicationController::FLUSH_DELAY - runner().fixedStep() - 1e-3f);
    // The upper bound leaves two frames of slack, for the frame in which readiness was noticed and
    // the one in which the count is seen to grow.
    EXPECT_LE(first - ready, ApplicationController::FLUSH_DELAY + 2 * runner().fixedStep());
    // These two are "Direct" and "First"; "Second" and "Third" follow with the next two frames.
    EXPECT_EQ(service.UnsentCount(), 2u);
    runner().Step();
    EXPECT_EQ(service.UnsentCount(), 3u) << "one per frame";
    runner().Step();
    EXPECT_EQ(service.UnsentCount(), 4u);
    EXPECT_TRUE(app().cachedAnalyticsEvents().empty());

    // OpenServices sets the batch delay to an hour, so nothing would leave within the test without
    // this call.
    service.Flush();
    ASSERT_TRUE(Eventually([&] { return service.UnsentCount() == 0; }));
    std::vector<std::string> names;
    nlohmann::json secondParameters;
    // The server also recorded the configuration request, hence the filter on the target. Names
    // are gathered across batches, so the check does not depend on how many requests carried the
    // events.
    for (const ReceivedRequest& r : server.Requests())
        if (r.target == "/collect") {
            const nlohmann::json batch = nlohmann::json::parse(r.body);
            for (const nlohmann::json& e : batch["events"]) {
                names.push_back(e["name"]);
                if (e["name"] == "Second") secondParameters = e["parameters"];
            }
        }
    // "Direct" was logged last but comes first: it went straight to the service while the other
    // three were still waiting in the controller's cache.
    EXPECT_EQ(names, (std::vector<std::string>{"Direct", "First", "Second", "Third"}));
    // The level reaches the server as the text "3", while the local record above keeps it as the
    // number 3.
    EXPECT_EQ(secondParameters, (nlohmann::json{{"level", "3"}, {"world", "Beginner"}}));
}

}  // namespace
}  // namespace hexfill::test
