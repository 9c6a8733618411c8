/*
 * Drives RemoteConfigService against a local HTTP server, with a temporary folder for its cache
 * and a clock that the tests move. Values pass through three stages: defaults are set, a fetch
 * brings new ones from the server or the cache, and ActivateFetched() puts them in use. The tests
 * cover each stage, cache freshness, failing fetches, damaged caches and shutdown during a fetch.
 * Integer parsing is tested apart from the fixture, as it needs neither server nor folder.
 */
#include "platform/outside/remote_config_service.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "outside_test_support.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"
#include "support/test_http_server.h"

namespace {

using engine::FetchStatus;
using engine::Log;
using engine::RemoteConfigService;
using hexfill::test::LogLinesWith;
using hexfill::test::Reply;
using hexfill::test::TempDir;
using hexfill::test::TestClock;
using hexfill::test::TestHttpServer;
using namespace std::chrono_literals;

constexpr auto THREE_HOURS = std::chrono::seconds(3h);

class RemoteConfigServiceTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }

    // Builds a new service over the fixture's folder and clock. Calling it again stands for a
    // later run of the program: the new service starts with the defaults below, and what it learns
    // from the earlier one comes through the cache file.
    std::unique_ptr<RemoteConfigService> Make(std::string url, std::size_t maxResponseBytes = 1024 * 1024) {
        RemoteConfigService::Options options;
        options.url = std::move(url);
        options.maxResponseBytes = maxResponseBytes;
        options.dataDirectory = dir.Path();
        // Short enough that the reply stalled for two seconds runs into the limit without slowing
        // the test much.
        options.timeout = 300ms;
        options.now = clock.Function();
        auto service = std::make_unique<RemoteConfigService>(std::move(options));
        service->SetDefaults({{"interstitial_start_at", 5LL},
                              {"interstitial_delay", 60LL},
                              {"cross_promption", std::string("{}")}});
        return service;
    }

    // Fetches and waits for the completion; answers the thread it ran on.
    static std::thread::id FetchAndWait(RemoteConfigService& service,
                                        std::chrono::seconds expiration = THREE_HOURS) {
        // The callback shares ownership of the promise, so a completion that arrives after the
        // wait was given up still finds it alive.
        auto done = std::make_shared<std::promise<std::thread::id>>();
        service.FetchAsync(expiration, [done] { done->set_value(std::this_thread::get_id()); });
        auto future = done->get_future();
        if (future.wait_for(20s) != std::future_status::ready) {
            ADD_FAILURE() << "the fetch never completed";
            return {};
        }
        return future.get();
    }

    TempDir dir;
    // The function handed to a service captures this clock by pointer, so no service may outlive
    // the fixture. The tests keep theirs in the test body, which ends before these members are
    // destroyed.
    TestClock clock;
    TestHttpServer server;
};

TEST_F(RemoteConfigServiceTest, AnswersDefaultsUntilActivatedThenFetchedValuesInTheirTextForm) {
    auto service = Make(server.Url("/remote.json"));
    EXPECT_EQ(service->LastFetchStatus(), FetchStatus::NoFetchYet);
    EXPECT_EQ(service->GetString("interstitial_delay"), "60");
    EXPECT_EQ(service->GetString("cross_promption"), "{}");
    EXPECT_EQ(service->GetString("no_such_key"), "");

    server.Enqueue(Reply::Ok(R"({"interstitial_delay": 30, "cross_promption": {"app": "x"}, "on": true,)"
                             R"( "name": "text"})"));
    const std::thread::id completedOn = FetchAndWait(*service);
    EXPECT_NE(completedOn, std::this_thread::get_id());
    // FetchAndWait() returns a default id after a timeout, and that also differs from the test's
    // own thread; this check tells the two apart.
    EXPECT_NE(completedOn, std::thread::id());
    EXPECT_EQ(service->LastFetchStatus(), FetchStatus::Success);
    EXPECT_EQ(service->GetString("interstitial_delay"), "60") << "fetched values wait for activation";

    EXPECT_TRUE(service->ActivateFetched());
    // The first call used up the fetched values, so a second one finds nothing new and answers
    // false.
    EXPECT_FALSE(service->ActivateFetched());
    EXPECT_EQ(service->GetString("interstitial_delay"), "30");
    // Objects come back as compact JSON without the space the server sent, whereas a plain string
    // such as "text" comes back without quotes.
    EXPECT_EQ(service->GetString("cross_promption"), R"({"app":"x"})");
    EXPECT_EQ(service->GetString("on"), "true");
    EXPECT_EQ(service->GetString("name"), "text");
    EXPECT_EQ(service->GetString("interstitial_start_at"), "5") << "a key the answer lacks keeps its default";

    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/remote.json");
}

TEST_F(RemoteConfigServiceTest, ALaterRunWithinTheExpirationAnswersFromTheCacheWithoutARequest) {
    const std::string url = server.Url("/values");
    server.Enqueue(Reply::Ok(R"({"interstitial_delay": 30})"));
    // The temporary service lives until the end of this statement, so it exists for the whole wait
    // and is gone before the next one is made.
    FetchAndWait(*Make(url));
    ASSERT_EQ(server.RequestCount(), 1u);

    // The cache is now 10799 seconds old, one second short of the 10800 allowed.
    clock.Advance(THREE_HOURS - 1s);
    auto second = Make(url);
    FetchAndWait(*second);
    EXPECT_EQ(second->LastFetchStatus(), FetchStatus::Success);
    EXPECT_EQ(server.RequestCount(), 1u) << "answered from the cache";
    // Values taken from the cache need activating just like those from the server.
    second->ActivateFetched();
    EXPECT_EQ(second->GetString("interstitial_delay"), "30");

    // Developer mode and another address both skip the cache.
    second->SetDeveloperMode(true);
    server.Enqueue(Reply::Ok(R"({"interstitial_delay": 31})"));
    FetchAndWait(*second);
    EXPECT_EQ(server.RequestCount(), 2u);
    server.Enqueue(Reply::Ok(R"({"interstitial_delay": 32})"));
    // The folder is the same but the address is not, so values cached for one address must not
    // answer for another.
    FetchAndWait(*Make(server.Url("/other")));
    EXPECT_EQ(server.RequestCount(), 3u);

    // The developer-mode fetch refreshed the cache's time; three hours after it the cache is stale.
    clock.Advance(THREE_HOURS);
    server.Enqueue(Reply::Ok(R"({"interstitial_delay": 45})"));
    auto third = Make(url);
    FetchAndWait(*third);
    EXPECT_EQ(server.RequestCount(), 4u);
    third->ActivateFetched();
    EXPECT_EQ(third->GetString("interstitial_delay"), "45");
}

TEST_F(RemoteConfigServiceTest, ACacheStampedInTheFutureIsStale) {
    // A fetch, then the clock set back an hour: the cache's time is still ahead of it.
    const std::string url = server.Url("/values");
    server.Enqueue(Reply::Ok(R"({"interstitial_delay": 30})"));
    FetchAndWait(*Make(url));
    // The cache's age is now -3600 seconds. A test for "younger than three hours" alone would
    // accept it, and a clock set back could keep old values in use for a long time.
    clock.Advance(-1h);
    server.Enqueue(Reply::Ok(R"({"interstitial_delay": 40})"));
    auto later = Make(url);
    FetchAndWait(*later);
    EXPECT_EQ(server.RequestCount(), 2u) << "a cache dated after now is not fresh";
    later->ActivateFetched();
    EXPECT_EQ(later->GetString("interstitial_delay"), "40");
}

TEST_F(RemoteConfigServiceTest, ACacheFarLargerThanAnyAnswerIsNotReadAndTheServerIsAsked) {
    const std::string url = server.Url("/values");
    // 614400 bytes: below the 1 MiB that Make() allows by default, so the first service accepts
    // and caches it, but far above the 102400 bytes allowed to the second.
    const std::string big(600 * 1024, 'v');
    server.Enqueue(Reply::Ok(R"({"cross_promption": ")" + big + R"("})"));
    FetchAndWait(*Make(url));
    const std::string name(RemoteConfigService::CACHE_FILE_NAME);
    // Makes sure the large answer really reached the cache; otherwise the second service would ask
    // the server simply because there was nothing to read.
    ASSERT_GT(dir.Read(name).size(), big.size());

    // Answers of this service are at most 100 KB: the 600 KB cache cannot be its own.
    Log::Clear();
    server.Enqueue(Reply::Ok(R"({"interstitial_delay": 40})"));
    auto small = Make(url, 100 * 1024);
    FetchAndWait(*small);
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(small->LastFetchStatus(), FetchStatus::Success);
    const std::vector<std::string> lines = LogLinesWith("ignoring the cache");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("larger than"), std::string::npos) << lines[0];
    EXPECT_LT(dir.Read(name).size(), 1024u) << "the new answer replaced it";
}

TEST_F(RemoteConfigServiceTest, AFailedFetchKeepsTheValuesInUseAndLogsOneLine) {
    struct Case {
        const char* name;
        Reply reply;
        const char* reason;  // what the failure reason says
    };
    // The HTTP 500 row carries a well-formed body, so the status has to decide, not the content.
    // The 50 MB body exceeds the 1 MiB limit and the two-second stall exceeds the 300 ms timeout.
    // The last two rows name no particular reason; for them only the check for a non-empty reason
    // has any force.
    const Case cases[] = {
        {"server error", Reply::Status(500, R"({"interstitial_delay": 1})"), "HTTP 500"},
        {"not found", Reply::Status(404), "HTTP 404"},
        {"not JSON", Reply::Ok("<html>busy</html>"), "not JSON"},
        {"JSON but not an object", Reply::Ok("[1, 2]"), "not a JSON object"},
        {"truncated JSON", Reply::Ok(R"({"interstitial_delay": 1)"), "not JSON"},
        {"a 50 MB answer", Reply::HugeBody(50u * 1024 * 1024), "larger than"},
        {"stalled beyond the time limit", Reply::Stalled(2s), "no answer within"},
        {"garbage", Reply::Garbled(), ""},
        {"closed", Reply::Closed(), ""},
    };
    auto service = Make(server.Url());
    // The clock stands still in this test, so without developer mode the first good answer would
    // be served from the cache and the failing replies would not be requested.
    service->SetDeveloperMode(true);  // every fetch asks the server
    // The value 30 differs from the default 60 and from the 1 in the error body, so the check in
    // the loop can tell a kept value from a fallback to the default or a wrongly accepted answer.
    server.Enqueue(Reply::Ok(R"({"interstitial_delay": 30})"));
    FetchAndWait(*service);
    ASSERT_TRUE(service->ActivateFetched());

    for (const Case& c : cases) {
        Log::Clear();
        server.Enqueue(c.reply);
        FetchAndWait(*service);
        EXPECT_EQ(service->LastFetchStatus(), FetchStatus::Failure) << c.name;
        EXPECT_NE(service->LastFailureReason(), "") << c.name;
        EXPECT_NE(service->LastFailureReason().find(c.reason), std::string::npos) << c.name;
        EXPECT_FALSE(service->ActivateFetched()) << c.name;
        EXPECT_EQ(service->GetString("interstitial_delay"), "30") << c.name;
        // Counted per case, since the log is cleared at the top of the loop: a failure is reported
        // once, neither silently nor repeatedly.
        EXPECT_EQ(LogLinesWith("Remote configuration").size(), 1u) << c.name;
    }
}

TEST_F(RemoteConfigServiceTest, AFirstRunThatCannotFetchAnswersTheDefaults) {
    // The port of a server that has just been destroyed serves as an address where nothing is
    // expected to listen.
    int closedPort;
    {
        TestHttpServer gone;
        closedPort = gone.Port();
    }
    for (const std::string& url : {std::string(), "http://127.0.0.1:" + std::to_string(closedPort) + "/"}) {
        auto service = Make(url);
        FetchAndWait(*service);
        EXPECT_EQ(service->LastFetchStatus(), FetchStatus::Failure) << url;
        EXPECT_FALSE(service->ActivateFetched());
        EXPECT_EQ(service->GetString("interstitial_delay"), "60");
        EXPECT_EQ(service->GetString("cross_promption"), "{}");
    }
    // A failed fetch must not leave a cache behind, or a later run could take it for a fresh
    // answer and not ask the server.
    EXPECT_FALSE(dir.Exists(std::string(RemoteConfigService::CACHE_FILE_NAME)));
}

TEST_F(RemoteConfigServiceTest, AnUnreadableCacheIsIgnoredWithOneLogLineAndReplaced) {
    const std::string name(RemoteConfigService::CACHE_FILE_NAME);
    // The damage goes from syntax to content: cut-off JSON, an array instead of an object, a fetch
    // time given as text, and a number among the values.
    for (const char* corrupt :
         {"{\"source\": ", "[]", R"({"source": "x", "fetchTime": "noon", "values": {}})",
          R"({"source": "x", "fetchTime": 1, "values": {"a": 1}})"}) {
        Log::Clear();
        dir.Write(name, corrupt);
        // The server counts requests over the whole test, so each round compares with the count at
        // its own start.
        const std::size_t before = server.RequestCount();
        server.Enqueue(Reply::Ok(R"({"interstitial_delay": 20})"));
        auto service = Make(server.Url());
        FetchAndWait(*service);
        EXPECT_EQ(server.RequestCount(), before + 1) << corrupt;
        EXPECT_EQ(service->LastFetchStatus(), FetchStatus::Success) << corrupt;
        EXPECT_EQ(LogLinesWith("unreadable cache").size(), 1u) << corrupt;

        // No reply is queued for this second service. With the clock unmoved, an unchanged request
        // count shows that it could read the cache just written.
        FetchAndWait(*Make(server.Url()));
        EXPECT_EQ(server.RequestCount(), before + 1) << "the fetch wrote a good cache: " << corrupt;
    }
}

TEST_F(RemoteConfigServiceTest, ShuttingDownCutsAStalledFetchShortWithoutCompleting) {
    RemoteConfigService::Options options;
    options.url = server.Url();
    options.dataDirectory = dir.Path();
    options.timeout = 60s;  // far beyond the test's bound: only the shutdown can end the fetch
    auto service = std::make_unique<RemoteConfigService>(options);
    server.Enqueue(Reply::Stalled(60s));
    // Atomic because the callback would run on one of the service's threads while the test reads
    // the flag on its own.
    std::atomic<bool> completed{false};
    service->FetchAsync(THREE_HOURS, [&] { completed = true; });
    // Waiting for the request makes sure the fetch is already under way at the server, so the
    // shutdown interrupts a running fetch and not one that has yet to start.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(service->LastFetchStatus(), FetchStatus::Pending);

    auto shutdown = std::async(std::launch::async, [&] { service.reset(); });
    // The bound of 20 seconds lies below both the 60-second timeout and the 60-second stall, so
    // finishing within it means that the shutdown itself ended the fetch.
    ASSERT_EQ(shutdown.wait_for(20s), std::future_status::ready);
    EXPECT_FALSE(completed);
}

TEST(RemoteConfigParseIntTest, ReadsOnlyWholeDecimalIntegersAndLogsEachFallback) {
    struct Case {
        const char* text;
        int expected;
    };
    // The whole text must be digits with at most a leading minus: blanks, a plus sign, fractions,
    // exponents and quotes all give the fallback. 2147483647 is the largest 32-bit int and is
    // accepted, while 99999999999 does not fit and falls back instead of wrapping round.
    const Case cases[] = {
        {"60", 60},    {"-3", -3},  {"0", 0},    {"2147483647", 2147483647},
        {"abc", 7},    {"", 7},     {"60.5", 7}, {" 60", 7},
        {"60s", 7},    {"1e3", 7},  {"+5", 7},   {"99999999999", 7},
        {"\"60\"", 7}, {"null", 7},
    };
    // Forgets which texts have already been warned about, so that warnings from tests run earlier
    // in this process cannot suppress the ones counted here.
    engine::Statics::ResetAll();  // a run of its own
    for (const Case& c : cases) {
        Log::Clear();
        EXPECT_EQ(RemoteConfigService::ParseInt("interstitial_delay", c.text, 7), c.expected) << c.text;
        // No text in the table parses to 7, so an expected 7 marks exactly the rows that fall
        // back.
        const bool fellBack = c.expected == 7;
        EXPECT_EQ(LogLinesWith("\"interstitial_delay\" is not an integer").size(), fellBack ? 1u : 0u)
            << c.text;
    }
    // Read again, the same text says nothing more; the same text under another key, or after the
    // run is over, is warned about again.
    Log::Clear();
    // The loop has already warned about this key and text, and clearing the log does not undo
    // that. The different fallback, 9 instead of 7, is returned all the same but brings no new
    // line.
    EXPECT_EQ(RemoteConfigService::ParseInt("interstitial_delay", "abc", 9), 9);
    EXPECT_EQ(RemoteConfigService::ParseInt("interstitial_start_at", "abc", 9), 9);
    EXPECT_EQ(LogLinesWith("is not an integer").size(), 1u);
    engine::Statics::ResetAll();
    EXPECT_EQ(RemoteConfigService::ParseInt("interstitial_delay", "abc", 9), 9);
    // The log was not cleared after the reset: one line is from interstitial_start_at before it,
    // the other from interstitial_delay after it.
    EXPECT_EQ(LogLinesWith("is not an integer").size(), 2u);
}

}  // namespace
