// The browser build's stand-in for floating-point to_chars and from_chars, held against the desktop
// library's own: the same text for every number, and the same reading of every text.
#include "platform/engine/objects/std_compat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace detail = engine::compat::detail;

// The generator has a fixed seed and mt19937_64 is fully specified by the standard, so each run
// tests the same values and a failure can be repeated.
template <class T>
std::vector<T> Samples() {
    using L = std::numeric_limits<T>;
    // 10000 and 100000 lie on either side of a change of notation: the plain form takes the
    // shorter text and prefers fixed on a tie, so 10000 stays "10000" (five characters, like
    // "1e+04") while 100000 becomes "1e+05".
    std::vector<T> values = {T(0),         -T(0),         T(0.1),         T(1e20),       T(1e21),
                             T(1e-5),      T(100000),     T(10000),       T(123456789),  T(-2.5),
                             T(1) / T(3),  L::max(),      L::lowest(),    L::min(),      L::denorm_min(),
                             L::epsilon(), L::infinity(), -L::infinity(), L::quiet_NaN()};
    // Random bit patterns reach every exponent, subnormals included.
    std::mt19937_64 random(11);
    for (int i = 0; i < 5000; ++i) {
        // bit_cast needs both types to be of equal size, so a float takes the low 32 bits of the
        // draw. The branch must be `if constexpr`: the one not taken would fail to compile.
        if constexpr (sizeof(T) == 4)
            values.push_back(std::bit_cast<T>(std::uint32_t(random())));
        else
            values.push_back(std::bit_cast<T>(std::uint64_t(random())));
    }
    return values;
}

// An ASSERT leaves only this helper, so a mismatch in float ends the float samples and the double
// samples still run.
template <class T>
void ExpectSameTextAsTheLibrary() {
    for (T value : Samples<T>()) {
        for (bool fixed : {false, true}) {
            // The longest fixed texts of a double have well over 300 characters: the lowest one
            // takes a sign and 309 digits, and the smallest ones have more than 320 decimals. A
            // smaller buffer would make the writers fail instead of being compared.
            char ours[400], theirs[400];
            const auto mine = detail::ToChars(ours, ours + sizeof ours, value, fixed);
            const auto real =
                fixed ? std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::fixed)
                      : std::to_chars(theirs, theirs + sizeof theirs, value);
            ASSERT_EQ(mine.ec, std::errc());
            // to_chars writes no terminating zero, so each string is cut at the returned pointer.
            // Comparing text also covers what == on numbers would miss: NaN, and the sign of zero.
            // The bits in the message identify the value exactly.
            ASSERT_EQ(std::string(ours, mine.ptr), std::string(theirs, real.ptr))
                << std::bit_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(value);
        }
    }
}

TEST(StdCompat, FloatingPointTextMatchesTheLibrary) {
    ExpectSameTextAsTheLibrary<float>();
    ExpectSameTextAsTheLibrary<double>();
}

template <class T>
void ExpectSameReadingAsTheLibrary(const std::string& text) {
    // None of the listed texts reads as 7, so a reader that reports success without storing a
    // number shows up as a difference.
    T mine = T(7), real = T(7);
    const auto a = detail::FromChars(text.data(), text.data() + text.size(), mine);
    const auto b = std::from_chars(text.data(), text.data() + text.size(), real);
    EXPECT_EQ(a.ec, b.ec) << text;
    // The buffers' offsets show how much was taken as the number: "2.5e+3x" ends at 6, before the
    // x, and "1e" ends at 1 because an exponent without digits does not belong to it.
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    // After an error there is no number to compare, and a NaN never equals itself, so for those
    // the code and the offset have to do.
    if (a.ec == std::errc() && !std::isnan(real)) {
        EXPECT_EQ(mine, real) << text;
    }
}

TEST(StdCompat, FloatingPointReadingMatchesTheLibrary) {
    // Several texts are edges for one type only: 3.4028236e38 is just too large for a float and
    // 1e-46 too small, while a double holds both. 1e400 is too large for either.
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "1.5",
                                            ".5",
                                            "5.",
                                            "1e5",
                                            "1E-5",
                                            "1e",
                                            "1e+",
                                            "2.5e+3x",
                                            "-",
                                            ".",
                                            "",
                                            " 1",
                                            "+1",
                                            "0x10",
                                            "inf",
                                            "-INF",
                                            "infinity",
                                            "infinit",
                                            "nan",
                                            "NaN(123)",
                                            "nan(",
                                            "1e400",
                                            "-1e400",
                                            "1e-400",
                                            "4.9e-324",
                                            "2.2250738585072009e-308",
                                            "1.4e-45",
                                            "1e-46",
                                            "3.4028236e38",
                                            "00012.50",
                                            "1.000000000000000000000000000001",
                                            "12abc"};
    for (const std::string& text : texts) {
        ExpectSameReadingAsTheLibrary<float>(text);
        ExpectSameReadingAsTheLibrary<double>(text);
    }
    // Every text the writer makes reads back through both.
    for (double value : Samples<double>()) {
        char buffer[400];
        // The text comes from the library's own writer, so a failure here concerns the reading
        // alone.
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        ExpectSameReadingAsTheLibrary<double>(std::string(buffer, written.ptr));
    }
}

}  // namespace
