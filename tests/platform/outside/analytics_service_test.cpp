#include "platform/outside/analytics_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>

#include "outside_test_support.h"
#include "platform/engine/objects/log.h"
#include "support/test_http_server.h"

namespace {

using engine::AnalyticsEvent;
using engine::AnalyticsParameter;
using engine::AnalyticsService;
using engine::Log;
using hexfill::test::Eventually;
using hexfill::test::LogLinesWith;
using hexfill::test::Reply;
using hexfill::test::TempDir;
using hexfill::test::TestClock;
using hexfill::test::TestHttpServer;
using namespace std::chrono_literals;

// Made a std::string once, because the TempDir helpers take a const std::string&.
const std::string UNSENT(AnalyticsService::UNSENT_FILE_NAME);

// Services are locals of the test bodies, so they shut down before the folder, clock and server
// here are destroyed. That matters for the clock, which the options reach through a pointer to
// this fixture's member.
class AnalyticsServiceTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }

    // Batches go when full or flushed: the batch delay is beyond any test.
    AnalyticsService::Options OptionsFor(std::string url) {
        AnalyticsService::Options options;
        options.url = std::move(url);
        options.dataDirectory = dir.Path();
        // More than any test here logs at once, so unless a test lowers it, only Flush sends a
        // batch.
        options.batchSize = 20;
        options.batchDelay = 1h;
        // Short retry delays let a test go through several failed posts in well under a second of
        // waiting.
        options.firstRetryDelay = 20ms;
        options.maxRetryDelay = 80ms;
        // Must stay below the 2 s stall used in the retry test, so that the stall counts as a
        // failed post.
        options.timeout = 300ms;
        options.now = clock.Function();
        return options;
    }
    // A new service collects nothing until it is enabled, so this turns collection on. Tests about
    // the disabled state or special options build the service themselves.
    std::unique_ptr<AnalyticsService> Make(std::string url) {
        auto service = std::make_unique<AnalyticsService>(OptionsFor(std::move(url)));
        service->SetCollectionEnabled(true);
        return service;
    }

    // The events of the POST at `index`.
    std::vector<AnalyticsEvent> PostedEvents(std::size_t index) {
        const auto requests = server.Requests();
        // A missing request is recorded as a failure and answered with an empty list, instead of
        // reading past the end.
        if (index >= requests.size()) {
            ADD_FAILURE() << "no request " << index;
            return {};
        }
        // ordered_json keeps keys in the order of the text; the plain json type would sort them
        // and hide a change in parameter order.
        const auto body = nlohmann::ordered_json::parse(requests[index].body);
        std::vector<AnalyticsEvent> events;
        for (const auto& e : body.at("events")) {
            // An event that cannot be read back fails the test, but the rest of the batch is still
            // collected for comparison.
            auto event = AnalyticsEvent::FromJson(e);
            EXPECT_TRUE(event) << e.dump();
            if (event) events.push_back(*event);
        }
        return events;
    }
    static std::vector<std::string> Names(const std::vector<AnalyticsEvent>& events) {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }

    TempDir dir;
    TestClock clock;
    TestHttpServer server;
};

TEST_F(AnalyticsServiceTest, PostsEventsInBatchesAsJsonWithTheirParametersInOrderAndTheirTime) {
    auto options = OptionsFor(server.Url("/collect"));
    // With a batch of three, the first two events must wait and the third sends all of them
    // without a Flush.
    options.batchSize = 3;
    AnalyticsService service(options);
    service.SetCollectionEnabled(true);

    service.LogEvent("World_1_Level_0_Start", {{"level", "3"}, {"attempt", "x y"}});
    // Moves the clock between the events, so the first is stamped 1700000000 and the second
    // 1700000005: the time is that of logging, not of sending.
    clock.Advance(5s);
    service.LogEvent("World_1_Level_0_Complete");
    EXPECT_EQ(server.RequestCount(), 0u) << "a batch waits until it is full";
    service.LogEvent("Game_Complete");
    ASSERT_TRUE(server.WaitForRequests(1));

    const auto request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/collect");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    // The exact text, so the order of the parameters is part of what is checked.
    EXPECT_EQ(
        nlohmann::ordered_json::parse(request.body).at("events").at(0).dump(),
        R"({"name":"World_1_Level_0_Start","parameters":{"level":"3","attempt":"x y"},"time":1700000000})");
    const auto events = PostedEvents(0);
    EXPECT_EQ(Names(events), (std::vector<std::string>{"World_1_Level_0_Start", "World_1_Level_0_Complete",
                                                       "Game_Complete"}));
    EXPECT_EQ(events[1].time, TestClock::START + 5);
    EXPECT_TRUE(events[1].parameters.empty());
    // The server records the request before the service has dealt with the reply, so the count
    // reaches zero a little later and is polled.
    ASSERT_TRUE(Eventually([&] { return service.UnsentCount() == 0; }));

    service.LogEvent("Cross_Promotion_Click");
    // A single event is far from a full batch; Flush sends it anyway.
    service.Flush();
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_EQ(Names(PostedEvents(1)), std::vector<std::string>{"Cross_Promotion_Click"});
}

TEST_F(AnalyticsServiceTest, RetriesAFailedPostUntilTheCollectorTakesItWithOneLogLine) {
    // Four different failures that are all worth a retry: a server error, a closed connection, a
    // stall past the 300 ms timeout and a 429. The fifth post gets the server's default reply.
    server.Enqueue(Reply::Status(503));
    server.Enqueue(Reply::Closed());
    server.Enqueue(Reply::Stalled(2s));
    server.Enqueue(Reply::Status(429));
    auto service = Make(server.Url());
    service->LogEvent("A");
    service->LogEvent("B");
    service->Flush();

    ASSERT_TRUE(server.WaitForRequests(5));
    ASSERT_TRUE(Eventually([&] { return service->UnsentCount() == 0; }));
    const auto requests = server.Requests();
    // Each attempt carries the whole batch in its original order.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Names(PostedEvents(i)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(LogLinesWith("Analytics: could not send").size(), 1u);
    // The service is shut down before counting, so a resend during shutdown would be caught too.
    service.reset();
    EXPECT_EQ(server.RequestCount(), 5u) << "nothing is sent twice once taken";
}

TEST_F(AnalyticsServiceTest, ARefusedBatchIsDroppedNotRetried) {
    // Unlike 503 and 429 in the test before, a 400 is final: sending the same batch again would be
    // refused again.
    server.Enqueue(Reply::Status(400, "bad event"));
    auto service = Make(server.Url());
    service->LogEvent("Refused");
    service->Flush();
    ASSERT_TRUE(Eventually([&] { return service->UnsentCount() == 0; }));
    EXPECT_EQ(LogLinesWith("refused 1 events").size(), 1u);

    service->LogEvent("Next");
    service->Flush();
    // The refused post was request 0, so request 1 holding only "Next" shows that the dropped
    // event did not come back.
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_EQ(Names(PostedEvents(1)), std::vector<std::string>{"Next"});
}

TEST_F(AnalyticsServiceTest, WhatIsUnsentAtShutdownIsKeptAndSentFirstOnTheNextRun) {
    // The collector stalls far beyond the test's bound: only the shutdown can end the post.
    auto options = OptionsFor(server.Url());
    options.timeout = 60s;
    auto first = std::make_unique<AnalyticsService>(options);
    first->SetCollectionEnabled(true);
    server.Enqueue(Reply::Stalled(60s));
    first->LogEvent("Old_1", {{"k", "v"}});
    first->LogEvent("Old_2");
    first->Flush();
    ASSERT_TRUE(server.WaitForRequests(1));
    first->LogEvent("Old_3");
    auto shutdown = std::async(std::launch::async, [&] { first.reset(); });
    ASSERT_EQ(shutdown.wait_for(20s), std::future_status::ready);
    ASSERT_TRUE(dir.Exists(UNSENT));

    // The kept file is read on the worker; an event logged before it is read still goes after them.
    auto second = Make(server.Url());
    second->LogEvent("New");
    ASSERT_TRUE(Eventually([&] { return second->UnsentCount() == 4; }));
    second->Flush();
    ASSERT_TRUE(server.WaitForRequests(2));
    const auto events = PostedEvents(1);
    EXPECT_EQ(Names(events), (std::vector<std::string>{"Old_1", "Old_2", "Old_3", "New"}));
    EXPECT_EQ(events[0].parameters, (std::vector<AnalyticsParameter>{{"k", "v"}}));
    // Once sent they are gone from the folder too, so a crash now cannot send them again.
    ASSERT_TRUE(Eventually([&] { return !dir.Exists(UNSENT); }));
}

TEST_F(AnalyticsServiceTest, UnreadableLinesOfTheKeptFileAreSkippedWithOneLogLine) {
    dir.Write(UNSENT, R"({"name":"Kept_1","parameters":{},"time":5})"
                      "\nnot json\n"
                      R"({"name":7,"time":5})"
                      "\n"
                      R"({"name":"No_Time"})"
                      "\n\n"
                      R"({"name":"Kept_2","parameters":{"a":"b"},"time":6})"
                      "\n");
    auto service = Make(server.Url());
    ASSERT_TRUE(Eventually([&] { return service->UnsentCount() == 2; }));
    EXPECT_EQ(LogLinesWith("unreadable line").size(), 1u);
    service->Flush();
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(Names(PostedEvents(0)), (std::vector<std::string>{"Kept_1", "Kept_2"}));
}

TEST_F(AnalyticsServiceTest, KeptEventsOfAbsurdSizesAreDroppedWithOneLineAndNeverSentAgain) {
    const std::string longName(300, 'N');
    const std::string bigValue(100 * 1024, 'v');
    dir.Write(UNSENT, R"({"name":"Kept_1","parameters":{},"time":5})"
                      "\n"
                      R"({"name":")" +
                          longName +
                          R"(","parameters":{},"time":5})"
                          "\n"
                          R"({"name":"Huge","parameters":{"p":")" +
                          bigValue +
                          R"("},"time":5})"
                          "\n"
                          R"({"name":"Kept_2","parameters":{},"time":6})"
                          "\n");
    auto service = Make(server.Url());
    ASSERT_TRUE(Eventually([&] { return !LogLinesWith("dropped 2 kept event(s)").empty(); }));
    EXPECT_EQ(service->UnsentCount(), 2u);
    service->Flush();
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(Names(PostedEvents(0)), (std::vector<std::string>{"Kept_1", "Kept_2"}));
    ASSERT_TRUE(Eventually([&] { return service->UnsentCount() == 0; }));

    // Logged by the game, such an event is dropped at once too, and the next run finds nothing.
    service->LogEvent(longName);
    service->LogEvent("Huge", {{"p", bigValue}});
    EXPECT_EQ(service->UnsentCount(), 0u);
    EXPECT_EQ(LogLinesWith("an event is dropped").size(), 2u);
    service.reset();
    EXPECT_FALSE(dir.Exists(UNSENT));
}

TEST_F(AnalyticsServiceTest, AKeptFileThatIsNoFileOrTooLargeIsDroppedWithOneLineWithoutWaitingOnIt) {
    const std::string event = R"({"name":"Kept","parameters":{},"time":5})"
                              "\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        // Nothing ever opens the FIFO's other end: an open() that waits for it waits for good.
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(dir.File(UNSENT).c_str(), 0600), 0); }, "not a regular file"},
        {"a file beyond the limit", [&] { dir.Write(UNSENT, event + std::string(4096, '\n')); },
         "larger than 4000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        std::filesystem::remove(dir.File(UNSENT));
        c.make();
        auto options = OptionsFor(server.Url());
        options.maxUnsentFileBytes = 4000;
        auto service = std::make_unique<AnalyticsService>(options);
        service->SetCollectionEnabled(true);
        ASSERT_TRUE(Eventually([] { return !LogLinesWith("are dropped: the file is").empty(); }));
        EXPECT_NE(LogLinesWith("are dropped: the file is")[0].find(c.reason), std::string::npos)
            << LogLinesWith("are dropped: the file is")[0];
        EXPECT_EQ(service->UnsentCount(), 0u);

        // What the game logs now is kept in its place.
        service->LogEvent("New");
        service.reset();
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.File(UNSENT)));
        EXPECT_EQ(dir.Read(UNSENT).find("Kept"), std::string::npos);
        EXPECT_NE(dir.Read(UNSENT).find("New"), std::string::npos);
    }
}

TEST_F(AnalyticsServiceTest, AServiceEndedBeforeItsWorkerReadTheKeptFileKeepsItsEvents) {
    const std::string kept = R"({"name":"Kept_1","parameters":{},"time":5})"
                             "\n"
                             R"({"name":"Kept_2","parameters":{},"time":6})"
                             "\n";
    dir.Write(UNSENT, kept);
    {
        auto service = Make(server.Url());
        service->LogEvent("New");
    }
    const std::string after = dir.Read(UNSENT);
    EXPECT_EQ(after.rfind(kept, 0), 0u) << after;
    EXPECT_NE(after.find("\"New\""), std::string::npos) << after;
}

TEST_F(AnalyticsServiceTest, ARedirectKeepsTheBatchForLaterAndIsNeverFollowedWithIt) {
    server.Enqueue({Reply::Kind::Answer, 302, {}, {{"Location", server.Url("/elsewhere")}}, {}, 0});
    auto service = Make(server.Url("/collect"));
    service->LogEvent("A");
    service->LogEvent("B");
    service->Flush();
    ASSERT_TRUE(Eventually([&] { return service->UnsentCount() == 0; }));

    // The 302 answered the first POST; the batch went again to the collector, and nowhere else.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].target, "/collect");
        EXPECT_EQ(Names(PostedEvents(i)), (std::vector<std::string>{"A", "B"}));
    }
    const std::vector<std::string> lines = LogLinesWith("Analytics: could not send");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("HTTP 302"), std::string::npos) << lines[0];
}

TEST_F(AnalyticsServiceTest, A2xxTakesTheBatchHoweverLongItsAnswer) {
    const std::vector<Reply> answers = {Reply::HugeBody(200 * 1024), Reply::Ok(std::string(100 * 1024, 'x')),
                                        Reply::Status(202, std::string(70 * 1024, 'x'))};
    auto service = Make(server.Url());
    std::size_t sent = 0;
    for (const Reply& answer : answers) {
        server.Enqueue(answer);
        const std::string name = "Event_" + std::to_string(sent);
        service->LogEvent(name);
        service->Flush();
        ASSERT_TRUE(server.WaitForRequests(++sent));
        ASSERT_TRUE(Eventually([&] { return service->UnsentCount() == 0; })) << name;
        EXPECT_EQ(Names(PostedEvents(sent - 1)), std::vector<std::string>{name});
    }
    // One more flush shows whether any batch was queued again.
    service->LogEvent("Last");
    service->Flush();
    ASSERT_TRUE(server.WaitForRequests(sent + 1));
    EXPECT_EQ(Names(PostedEvents(sent)), std::vector<std::string>{"Last"});
    EXPECT_TRUE(LogLinesWith("Analytics:").empty()) << LogLinesWith("Analytics:")[0];
}

TEST_F(AnalyticsServiceTest, NothingIsCollectedWhileDisabledOrWithoutAnAddress) {
    AnalyticsService service(OptionsFor(server.Url()));
    // An event logged while collection is off is dropped, not held back: enabling it later posts
    // only the event logged after that.
    service.LogEvent("Before_Enabling");
    EXPECT_EQ(service.UnsentCount(), 0u);
    service.SetCollectionEnabled(true);
    service.LogEvent("After_Enabling");
    service.Flush();
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(Names(PostedEvents(0)), std::vector<std::string>{"After_Enabling"});

    // Without a collector a file an earlier run kept is left for a run that has one.
    const std::string kept = R"({"name":"Kept","parameters":{},"time":1})"
                             "\n";
    dir.Write(UNSENT, kept);
    {
        // The inner scope ends the service before the file is read again, so both its start and
        // its shutdown have had the chance to touch the file.
        auto none = Make("");
        none->LogEvent("Nowhere");
        EXPECT_EQ(none->UnsentCount(), 0u);
    }
    EXPECT_EQ(dir.Read(UNSENT), kept);
}

TEST_F(AnalyticsServiceTest, TheOldestEventsAreDroppedBeyondTheUnsentLimit) {
    auto options = OptionsFor(server.Url());
    options.maxUnsentEvents = 3;
    AnalyticsService service(options);
    service.SetCollectionEnabled(true);
    // With room for three, E4 pushes out E1 and E5 pushes out E2. The batch size is still 20, so
    // nothing is posted in between.
    for (const char* name : {"E1", "E2", "E3", "E4", "E5"}) service.LogEvent(name);
    EXPECT_EQ(service.UnsentCount(), 3u);
    // Two events were dropped, but the log gets one line.
    EXPECT_EQ(LogLinesWith("the oldest are dropped").size(), 1u);
    service.Flush();
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(Names(PostedEvents(0)), (std::vector<std::string>{"E3", "E4", "E5"}));
}

}  // namespace
