/*
 * Parses JSON while a callback tracks the keys of each open object, and turns depth, syntax and
 * repeated-key failures into one error type.
 */
#include "rules/json_text.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/values/json_depth.h"

namespace hexfill {

nlohmann::json ParseJsonText(std::string_view text) {
    // Depth is tested on the raw text, before the parser descends into it.
    if (const auto deep = engine::JsonTooDeep(text)) throw JsonTextError("the text is " + *deep);
    using Json = nlohmann::json;
    // The keys seen so far in every object that is open at the moment, innermost last.
    std::vector<std::unordered_set<std::string>> openObjects;
    std::string repeated;
    bool found = false;
    const Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                openObjects.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!openObjects.empty()) openObjects.pop_back();
                break;
            case Json::parse_event_t::key:
                // Only the innermost set is asked: {"a":{"a":1}} passes, while {"a":1,"a":2} fails
                // its second insert. The first repeat found is the one named.
                if (!openObjects.empty() && !openObjects.back().insert(parsed.get<std::string>()).second &&
                    !found) {
                    found = true;
                    repeated = parsed.get<std::string>();
                }
                break;
            default:
                break;
        }
        // Returning false would make the parser discard the value.
        return true;
    };
    Json root;
    try {
        root = Json::parse(text, watch);
    } catch (const Json::exception& error) {
        throw JsonTextError(error.what());
    }
    // Thrown after the parse, so a syntax error anywhere takes precedence.
    if (found) throw JsonTextError("the key \"" + repeated + "\" appears twice in one object");
    return root;
}

}  // namespace hexfill
