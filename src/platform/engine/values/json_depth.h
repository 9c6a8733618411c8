#pragma once
// How deeply a JSON text nests its arrays and objects, measured before it is parsed. Every reader of
// JSON that comes from outside the code (a server's answer, a file in the data folder, an asset)
// refuses a text nested deeper than MAX_JSON_DEPTH: the parser itself keeps its own stack, but
// writing a value out, copying or comparing it recurses once per level, and a few hundred kilobytes
// of brackets are enough to overflow the thread's stack. No value the game reads comes close.
//
// Header only and free of the rest of the engine, so the pure rules may use it as they use math.h.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int MAX_JSON_DEPTH = 64;

// The deepest nesting of arrays and objects in `text` (a bare number or string is 0, "[]" is 1),
// counting only brackets outside strings; it stops counting at `limit + 1`. For text that is not
// JSON the count still bounds how deep a parser gets: up to the fault it meets, the text is JSON.
constexpr int JsonDepth(std::string_view text, int limit = MAX_JSON_DEPTH) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character, a quote or a backslash included, is part of the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Why a reader refuses `text` ("nested more than 64 levels deep", to follow "is"), or nothing when
// it nests no deeper than MAX_JSON_DEPTH. Readers call it before parsing and report the reason
// their own way, once.
inline std::optional<std::string> JsonTooDeep(std::string_view text) {
    if (JsonDepth(text) <= MAX_JSON_DEPTH) return std::nullopt;
    return "nested more than " + std::to_string(MAX_JSON_DEPTH) + " levels deep";
}

}  // namespace engine
