/*
 * Runs the outside services as a whole: how their addresses are chosen, what the dependency check
 * answers for them, and one complete start from check through fetch and activation to sent events
 * and shutdown. Work done on other threads reports back through promises with a bounded wait, so a
 * lost completion fails the test instead of hanging it. The last test depends on its order of
 * calls, because request numbers and the events left at shutdown follow from it.
 */
#include "platform/outside/outside_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "outside_test_support.h"
#include "platform/engine/objects/log.h"
#include "support/test_http_server.h"

namespace {

using engine::DependencyResult;
using engine::DependencyStatus;
using engine::FetchStatus;
using engine::Log;
using engine::OutsideEndpoints;
using engine::OutsideServices;
using engine::Settings;
using hexfill::test::Eventually;
using hexfill::test::LogLinesWith;
using hexfill::test::Reply;
using hexfill::test::TempDir;
using hexfill::test::TestHttpServer;
using namespace std::chrono_literals;

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before setenv() runs, because setenv() may
        // invalidate the pointer that getenv() returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable did not exist, which differs from existing with an empty value. The
    // destructor then removes the variable rather than setting it to nothing.
    std::optional<std::string> old_;
};

// Turns the asynchronous check into a blocking call. The promise carries the result together with
// the id of the thread that ran the callback, which is stored through completedOn if that is not
// null. On a timeout the test is marked as failed, a default result is returned and completedOn is
// left untouched.
DependencyResult CheckAndWait(OutsideServices& services, std::thread::id* completedOn = nullptr) {
    std::promise<std::pair<DependencyResult, std::thread::id>> done;
    services.CheckDependenciesAsync([&](const DependencyResult& r) {
        done.set_value({r, std::this_thread::get_id()});
    });
    auto future = done.get_future();
    if (future.wait_for(20s) != std::future_status::ready) {
        ADD_FAILURE() << "the dependency check never completed";
        return {};
    }
    auto [result, thread] = future.get();
    if (completedOn) *completedOn = thread;
    return result;
}

TEST(OutsideEndpointsTest, TheEnvironmentOverridesTheSettingsWhenSetAndNotEmpty) {
    const Settings settings(nlohmann::json{{"remoteConfigUrl", "https://config.example/values.json"},
                                           {"analyticsUrl", "https://collect.example/events"}});
    {
        // One variable is removed and the other set to an empty text; both must let the value from
        // the settings through.
        ScopedEnv remote("HEXFILL_REMOTE_CONFIG_URL", nullptr);
        ScopedEnv analytics("HEXFILL_ANALYTICS_URL", "");
        const OutsideEndpoints e = OutsideEndpoints::FromSettings(settings);
        EXPECT_EQ(e.remoteConfigUrl, "https://config.example/values.json");
        EXPECT_EQ(e.analyticsUrl, "https://collect.example/events");
    }
    {
        ScopedEnv remote("HEXFILL_REMOTE_CONFIG_URL", "http://127.0.0.1:1/r");
        ScopedEnv analytics("HEXFILL_ANALYTICS_URL", "http://127.0.0.1:1/a");
        const OutsideEndpoints e = OutsideEndpoints::FromSettings(settings);
        EXPECT_EQ(e.remoteConfigUrl, "http://127.0.0.1:1/r");
        EXPECT_EQ(e.analyticsUrl, "http://127.0.0.1:1/a");
    }
    // Both variables are cleared so that values from the surrounding shell cannot reach this part
    // of the test.
    ScopedEnv remote("HEXFILL_REMOTE_CONFIG_URL", nullptr);
    ScopedEnv analytics("HEXFILL_ANALYTICS_URL", nullptr);
    const OutsideEndpoints shipped = OutsideEndpoints::FromSettings(Settings(nlohmann::json::object()));
    EXPECT_EQ(shipped.remoteConfigUrl, "");
    EXPECT_EQ(shipped.analyticsUrl, "");
}

TEST(OutsideServicesTest, TheDependencyCheckNeedsOneUsableAddressAndCompletesOnAWorkerThread) {
    struct Case {
        const char* remote;
        const char* analytics;
        DependencyStatus status;
        const char* detail;  // a fragment of the detail; empty when there is none
        std::size_t warnings;
    };
    // One usable address is enough for Available, and a bad one beside it then appears as a
    // warning. In the last row the http address decides the status and the ftp one gives the
    // single log line; with two bad addresses the complaint is in the detail instead and no such
    // line is logged.
    const Case cases[] = {
        {"", "", DependencyStatus::UnavailableMissing, "no remote configuration or analytics address", 0},
        {"ftp://config.example/v", "", DependencyStatus::UnavailableInvalid, "\"ftp://config.example/v\"", 0},
        {"file:///etc/passwd", "gopher://x", DependencyStatus::UnavailableInvalid, "analytics address", 0},
        {"http://127.0.0.1:9/v", "", DependencyStatus::Available, "", 0},
        {"", "https://collect.example/e", DependencyStatus::Available, "", 0},
        {"http://127.0.0.1:9/v", "ftp://collect.example/e", DependencyStatus::Available, "", 1},
    };
    for (const Case& c : cases) {
        Log::Clear();
        TempDir dir;
        OutsideServices services(OutsideServices::Options{dir.Path(), {c.remote, c.analytics}, {}, {}});
        std::thread::id thread;
        const DependencyResult r = CheckAndWait(services, &thread);
        EXPECT_EQ(r.status, c.status) << c.remote << " " << c.analytics;
        EXPECT_NE(r.detail.find(c.detail), std::string::npos) << r.detail;
        // Searching for an empty fragment succeeds in any text, so a case that expects no detail
        // needs this exact comparison.
        if (!*c.detail) {
            EXPECT_EQ(r.detail, "");
        }
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(LogLinesWith("is not an http or https address").size(), c.warnings)
            << c.remote << " " << c.analytics;
    }
}

TEST(OutsideServicesTest, AStartInTheGamesOrderFetchesActivatesAndSendsEvents) {
    TestHttpServer server;
    TempDir dir;
    server.SetDefaultReply(Reply::Ok(R"({"interstitial_delay": 45})"));
    OutsideServices::Options options{dir.Path(), {server.Url("/remote"), server.Url("/collect")}, {}, {}};
    // An hour keeps timed sending out of the test: the first event leaves through the explicit
    // Flush(), and the later one is still waiting at shutdown.
    options.analytics.batchDelay = 1h;
    auto services = std::make_unique<OutsideServices>(options);

    ASSERT_EQ(CheckAndWait(*services).status, DependencyStatus::Available);
    services->Analytics().SetCollectionEnabled(true);
    services->RemoteConfig().SetDefaults({{"interstitial_delay", 60LL}});
    services->RemoteConfig().SetDeveloperMode(false);
    std::promise<void> fetched;
    // Activation happens inside the completion, before the promise is set, so the read after the
    // wait cannot run ahead of it. The promise is also set when the fetch fails, and the test then
    // fails on the value, not on the wait.
    services->RemoteConfig().FetchAsync(3h, [&] {
        if (services->RemoteConfig().LastFetchStatus() == FetchStatus::Success)
            services->RemoteConfig().ActivateFetched();
        fetched.set_value();
    });
    ASSERT_EQ(fetched.get_future().wait_for(20s), std::future_status::ready);
    // The number 45 from the answer is read as text and takes the place of the default 60.
    EXPECT_EQ(services->RemoteConfig().GetString("interstitial_delay"), "45");

    services->Analytics().LogEvent("World_1_Level_0_Start");
    services->Builtin().RecordEvent("World_1_Level_0_Start");
    services->Analytics().Flush();
    ASSERT_TRUE(server.WaitForRequests(2));
    // Request 0 is the configuration fetch, which had completed before the first event was logged,
    // so the flushed event must be request 1.
    EXPECT_EQ(server.Requests()[1].target, "/collect");
    EXPECT_TRUE(dir.Exists("events.jsonl"));
    EXPECT_TRUE(dir.Exists(std::string(engine::RemoteConfigService::CACHE_FILE_NAME)));

    // The process-wide slot shuts the services down when it is reset.
    OutsideServices::SetCurrent(std::move(services));
    // The pointer was moved into the slot, so from here on the services are reached through
    // Current().
    ASSERT_TRUE(OutsideServices::HasCurrent());
    // No Flush() follows, so this event is still unsent when the slot is reset and has to turn up
    // in the unsent file, which is read only after the shutdown.
    OutsideServices::Current().Analytics().LogEvent("Unsent");
    OutsideServices::ResetCurrent();
    EXPECT_FALSE(OutsideServices::HasCurrent());
    EXPECT_THROW(OutsideServices::Current(), std::logic_error);
    EXPECT_NE(dir.Read(std::string(engine::AnalyticsService::UNSENT_FILE_NAME)).find("\"Unsent\""),
              std::string::npos);
}

}  // namespace
