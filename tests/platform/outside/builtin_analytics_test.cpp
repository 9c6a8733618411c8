/*
 * Checks the analytics that write to a local file: each recorded event is appended to events.jsonl
 * as one JSON line, stamped by the clock passed in. The file is shared by successive instances
 * over the same folder, and a failing write ends in the log instead of reaching the caller.
 */
#include "platform/outside/builtin_analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "outside_test_support.h"
#include "platform/engine/log.h"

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
        // The key "z" comes before "a" on purpose: the exact text compared below shows that
        // parameters keep their order and their types.
        analytics.RecordEvent("Typed", nlohmann::ordered_json{{"z", 3}, {"a", "x"}});
        EXPECT_EQ(analytics.Path(), dir.File("events.jsonl"));
    }
    // A later run appends to what the first wrote.
    BuiltinAnalytics(dir.Path(), clock.Function())
        .RecordEvent("Listed", nlohmann::ordered_json{{"level", "3"}});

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
    // The data folder's path is a regular file here, so no event file can be made under it. Both
    // events fail, with one log line.
    BuiltinAnalytics analytics(dir.File("taken"));
    analytics.RecordEvent("One");
    analytics.RecordEvent("Two", nlohmann::ordered_json{{"bytes", "\xff\xfe not UTF-8"}});
    EXPECT_EQ(LogLinesWith("could not append").size(), 1u);

    // Text that is not UTF-8 is kept as replacement characters rather than failing the event.
    BuiltinAnalytics fine(dir.Path());
    fine.RecordEvent("Odd", nlohmann::ordered_json{{"bytes", "\xff ok"}});
    // Parsing the whole file as one document works because it holds exactly one event.
    const auto line = nlohmann::json::parse(dir.Read("events.jsonl"));
    EXPECT_EQ(line.at("parameters").at("bytes"), "\xEF\xBF\xBD ok");
}

}  // namespace
