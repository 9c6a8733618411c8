#include "platform/engine/drawing/text_direction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// One code point and the bytes it came from, so that a broken sequence passes through untouched.
struct CodePoint {
    uint32_t code;
    std::string_view bytes;
};

std::vector<CodePoint> Split(std::string_view text) {
    std::vector<CodePoint> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + length > text.size()) length = 1;
        uint32_t code = length == 1 ? b : b & (0x7f >> length);
        for (size_t k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        out.push_back({code, text.substr(i, length)});
        i += length;
    }
    return out;
}

bool IsRtlLetter(uint32_t c) {
    return (c >= 0x0590 && c <= 0x08ff) || (c >= 0xfb1d && c <= 0xfdff) || (c >= 0xfe70 && c <= 0xfefc);
}

bool IsDigit(uint32_t c) {
    return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06f0 && c <= 0x06f9);
}

// A letter of a left-to-right script: Latin, Greek, Cyrillic and the like below the Hebrew block.
bool IsLtrLetter(uint32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c < 0xc0 || c == 0xd7 || c == 0xf7) return false;
    return c < 0x0590;
}

// Inside a number: "10/60", "1.5", "1,000", "12:30".
bool IsNumberSeparator(uint32_t c) {
    return c == '/' || c == '.' || c == ',' || c == ':' || c == '-' || c == '+';
}

}  // namespace

bool IsRightToLeft(std::string_view utf8) {
    for (const CodePoint& p : Split(utf8))
        if (IsRtlLetter(p.code)) return true;
    return false;
}

std::string ForRightToLeftShaping(std::string_view utf8) {
    const std::vector<CodePoint> points = Split(utf8);
    std::vector<size_t> order(points.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;

    auto strong = [&](size_t i) { return IsDigit(points[i].code) || IsLtrLetter(points[i].code); };
    for (size_t i = 0; i < points.size();) {
        if (!strong(i)) {
            ++i;
            continue;
        }
        // Grow the run while the next strong character belongs to it: a letter after letters across
        // spaces and punctuation, a digit after a digit across one separator.
        size_t end = i + 1;
        for (;;) {
            size_t next = end;
            while (next < points.size() && !strong(next) && !IsRtlLetter(points[next].code) &&
                   points[next].code != '\n')
                ++next;
            if (next >= points.size() || !strong(next)) break;
            const uint32_t before = points[end - 1].code, after = points[next].code;
            const bool letters = IsLtrLetter(before) && IsLtrLetter(after);
            const bool number = IsDigit(before) && IsDigit(after) &&
                                (next == end || (next == end + 1 && IsNumberSeparator(points[end].code)));
            if (next != end && !letters && !number) break;
            end = next + 1;
        }
        std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(end));
        i = end;
    }
    std::string out;
    out.reserve(utf8.size());
    for (size_t i : order) out.append(points[i].bytes);
    return out;
}

std::string RightToLeftFamilyFor(std::string_view family) {
    return family.ends_with("-Bold") ? "NotoSansArabic-Bold" : "NotoSansArabic-Regular";
}

}  // namespace engine
