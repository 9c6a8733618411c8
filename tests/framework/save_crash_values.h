#pragma once
// What the saving child writes, shared with the test that kills it and then checks the file.
#include <cstdint>
#include <string>

namespace hexfill::test {

inline constexpr int32_t CRASH_WORLD = 1;
inline constexpr int32_t CRASH_LEVEL = 1;

// A placement text that names its frame and whose length goes from a few bytes to about 40 KB, so
// that some frames write one page and some many.
inline std::string PlacementOfFrame(int32_t frame) {
    const std::string head = "frame " + std::to_string(frame) + ":";
    const size_t length = size_t(frame) * 7919 % 40000;
    std::string text = head;
    for (size_t i = 0; text.size() < head.size() + length; ++i)
        text.push_back(char('a' + (frame + int32_t(i)) % 26));
    return text;
}

}  // namespace hexfill::test
