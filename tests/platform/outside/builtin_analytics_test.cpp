/*
 * Records events through BuiltinAnalytics into a temporary folder and reads events.jsonl back to
 * compare it byte for byte. Two further tests make the file unusable, by a plain file in place of
 * the folder and by a FIFO in place of the file, and expect a single log line however many events
 * follow. Tests that count log lines clear the log first, since it is shared by the whole process.
 */
#include "platform/outside/builtin_analytics.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "outside_test_support.h"
#include "platform/engine/objects/log.h"

namespace {

using engine::BuiltinAnalytics;
using engine::Log;
using hexfill::test::LogLinesWith;
using hexfill::test::TempDir;
using hexfill::test::TestClock;

TEST(BuiltinAnalyticsTest, AppendsEachEventAsOneJsonLine) {
    TempDir dir;
    TestClock clock;
    {
        BuiltinAnalytics analytics(dir.Path(), clock.Function());
        analytics.RecordEvent("World_1_Level_0_Start");
        clock.Advance(std::chrono::seconds(2));
        // ordered_json keeps insertion order, so z is written before a; a plain nlohmann::json
        // would sort the keys and the text compared below would differ.
        analytics.RecordEvent("Typed", nlohmann::ordered_json{{"z", 3}, {"a", "x"}});
        EXPECT_EQ(analytics.Path(), dir.File("events.jsonl"));
    }
    // A later run appends to what the first wrote.
    BuiltinAnalytics(dir.Path(), clock.Function())
        .RecordEvent("Listed", nlohmann::ordered_json{{"level", "3"}});

    // The clock starts at 1700000000 and moves two seconds after the first event, so both later
    // events carry 1700000002.
    EXPECT_EQ(dir.Read("events.jsonl"),
              R"({"name":"World_1_Level_0_Start","parameters":{},"time":1700000000})"
              "\n"
              R"({"name":"Typed","parameters":{"z":3,"a":"x"},"time":1700000002})"
              "\n"
              R"({"name":"Listed","parameters":{"level":"3"},"time":1700000002})"
              "\n");
}

TEST(BuiltinAnalyticsTest, AFailingWriteIsLoggedOnceAndNeverStopsTheGame) {
    TempDir dir;
    dir.Write("taken", "a file where the data folder should be");
    Log::Clear();
    // No file can be created beneath a regular file, whatever rights the user running the test
    // has.
    BuiltinAnalytics analytics(dir.File("taken"));
    analytics.RecordEvent("One");
    analytics.RecordEvent("Two", nlohmann::ordered_json{{"bytes", "\xff\xfe not UTF-8"}});
    EXPECT_EQ(LogLinesWith("could not append").size(), 1u);

    // Text that is not UTF-8 is kept as replacement characters rather than failing the event.
    BuiltinAnalytics fine(dir.Path());
    fine.RecordEvent("Odd", nlohmann::ordered_json{{"bytes", "\xff ok"}});
    const auto line = nlohmann::json::parse(dir.Read("events.jsonl"));
    // The one invalid byte FF comes back as U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(line.at("parameters").at("bytes"), "\xEF\xBF\xBD ok");
}

TEST(BuiltinAnalyticsTest, AFifoUnderTheFileNameIsRefusedAtOnceNeverWaitedOn) {
    // Without a reader an open() for writing waits for one for good; with one, the events would go
    // to whoever reads it instead of into the file.
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader);
        TempDir dir;
        ASSERT_EQ(::mkfifo(dir.File("events.jsonl").c_str(), 0600), 0);
        // O_NONBLOCK lets the read-only open return at once although no writer exists yet.
        const int readEnd = reader ? ::open(dir.File("events.jsonl").c_str(), O_RDONLY | O_NONBLOCK) : -1;
        Log::Clear();
        BuiltinAnalytics analytics(dir.Path());
        analytics.RecordEvent("One");
        analytics.RecordEvent("Two");
        const std::vector<std::string> lines = LogLinesWith("could not append");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("not a regular file"), std::string::npos) << lines[0];
        if (readEnd >= 0) {
            char byte;
            // Zero is end of file: no byte is queued and no writer holds the FIFO open. A written
            // byte would give 1, and a writer still attached would give -1.
            EXPECT_EQ(::read(readEnd, &byte, 1), 0) << "nothing was written into the FIFO";
            ::close(readEnd);
        }
    }
}

}  // namespace
