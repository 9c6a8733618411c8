#include "platform/engine/values/json_depth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
namespace {

// `depth` levels of `open` ... `close` around `middle`.
std::string Nested(int depth, const std::string& open = "[", const std::string& close = "]",
                   const std::string& middle = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += middle;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// The depth the parser itself reaches, for texts that are JSON.
int ParsedDepth(const std::string& text) {
    int deepest = 0;
    const nlohmann::json parsed =
        nlohmann::json::parse(text, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            if (event == nlohmann::json::parse_event_t::object_start ||
                event == nlohmann::json::parse_event_t::array_start)
                deepest = std::max(deepest, depth + 1);
            return true;
        });
    return parsed.is_discarded() ? -1 : deepest;
}

TEST(JsonDepth, CountsArraysAndObjectsOutsideStringsOnly) {
    struct Case {
        std::string text;
        int depth;
        bool json;  // whether the parser takes it, so its own depth can be compared
    };
    const std::vector<Case> cases = {
        {"", 0, false},
        {"42", 0, true},
        {R"("[[[{{{")", 0, true},
        {"[]", 1, true},
        {"{}", 1, true},
        {R"({"a": {"b": [1, {"c": []}]}})", 5, true},
        {"[[], [[]], []]", 3, true},
        {R"(["[[[{{{", {"]]]}}}": "[["}])", 2, true},
        {R"(["\"[[", "]"])", 1, true},    // an escaped quote does not end the string
        {R"(["\\", [[]]])", 3, true},     // an escaped backslash does not escape the quote after it
        {R"(["\u005b[", []])", 2, true},  // nor is an escaped bracket one
        {R"(["[[[[)", 1, false},          // an unterminated string hides the rest
        {"]]] [[", 2, false},             // closers with nothing open count for nothing
        {"[[[", 3, false},                // what is open when the text stops still counts
        {Nested(64), 64, true},
        {Nested(63, "{\"k\":", "}", "{}"), 64, true},
        {"[" + Nested(32, "{\"a\":[", "]}") + "]", 65, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(JsonDepth(c.text), c.depth);
        if (c.json) {
            EXPECT_EQ(ParsedDepth(c.text), c.depth);
        }
    }
}

TEST(JsonDepth, SixtyFourLevelsAreTakenAndOneMoreIsRefusedWithoutCountingTheRest) {
    EXPECT_EQ(MAX_JSON_DEPTH, 64);
    EXPECT_EQ(JsonTooDeep(Nested(64)), std::nullopt);
    EXPECT_EQ(JsonTooDeep(R"({"cross_promption": )" + Nested(63) + "}"), std::nullopt);
    EXPECT_EQ(JsonTooDeep(Nested(65)), "nested more than 64 levels deep");
    EXPECT_EQ(JsonTooDeep(R"({"cross_promption": )" + Nested(64) + "}"), "nested more than 64 levels deep");
    // The count stops once past the limit: a 140 KB answer of brackets is measured only that far.
    EXPECT_EQ(JsonDepth(Nested(70000)), 65);
    EXPECT_EQ(JsonDepth(Nested(70000), 3), 4);
    // Depth is nesting, not the number of brackets: many arrays side by side are shallow.
    std::string wide = "[";
    for (int i = 0; i < 10000; ++i) wide += "[[]],";
    wide += "[]]";
    EXPECT_EQ(JsonTooDeep(wide), std::nullopt);
}

}  // namespace
}  // namespace engine
