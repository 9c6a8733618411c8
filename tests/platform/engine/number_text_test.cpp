// The shortest decimal text of numbers: exact round trips, the two notations, and texts that are not
// numbers of the asked type.
#include "platform/engine/values/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::FormatNumber;
using engine::NumberFault;
using engine::NumberNotation;
using engine::NumberTextError;
using engine::ParseNumber;
using engine::ReadNumber;
using engine::TryParseNumber;

// Formats a value, reads the text back as the same T and compares the two. T is deduced here but
// must be named for ParseNumber, which has just the text to go by.
template <class T>
void ExpectRoundTrip(T value, NumberNotation notation) {
    const std::string text = FormatNumber(value, notation);
    const T back = ParseNumber<T>(text);
    // NaN is unequal to itself, so it needs a test of its own; its sign and payload are not
    // compared.
    if (std::isnan(value)) {
        EXPECT_TRUE(std::isnan(back)) << text;
    } else {
        EXPECT_EQ(back, value) << text;
        // Negative zero equals zero under ==, so a lost minus sign would pass the comparison
        // above.
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
    }
}

template <class T>
std::vector<T> Extremes() {
    using L = std::numeric_limits<T>;
    // Each literal is converted to T first: 16777217 is 2^24 + 1, which a double holds exactly
    // while a float rounds it to 16777216. -T(0) gives a negative zero, which an integer -0 would
    // not.
    return {T(0),           -T(0),       T(0.1),          T(36.372),    T(-2.5),       L::max(),
            L::lowest(),    L::min(),    L::denorm_min(), L::epsilon(), L::infinity(), -L::infinity(),
            L::quiet_NaN(), T(1) / T(3), T(16777217),     T(1e20)};
}

TEST(NumberText, FloatsAndDoublesReadBackExactlyInBothNotations) {
    // The fixed seed gives the same patterns in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::vector<float> floats = Extremes<float>();
    std::vector<double> doubles = Extremes<double>();
    // Random bit patterns reach every exponent, subnormals included.
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t bits32 = random();
        // One draw carries 32 bits, so a double takes two. The widening comes before the shift
        // because shifting a 32-bit value by 32 is undefined.
        const std::uint64_t bits64 = (std::uint64_t(random()) << 32) | random();
        floats.push_back(std::bit_cast<float>(bits32));
        doubles.push_back(std::bit_cast<double>(bits64));
    }
    for (NumberNotation notation : {NumberNotation::Shortest, NumberNotation::Fixed}) {
        for (float f : floats) ExpectRoundTrip(f, notation);
        for (double d : doubles) ExpectRoundTrip(d, notation);
    }
}

TEST(NumberText, WritesTheFewestDigits) {
    struct Case {
        std::string shortest;
        std::string fixed;
        float value;
    };
    // The float nearest 1e20 is 100000002004087734272. "1e+20" is enough to find it again, while
    // the fixed notation has no exponent and spells the integer out.
    const std::vector<Case> cases = {
        {"3", "3", 3.0f},
        {"36.372", "36.372", 36.372f},  // not the digits of the double nearest the float
        {"-0.5", "-0.5", -0.5f},
        {"1e+20", "100000002004087734272", 1e20f},
        {"inf", "inf", std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.value), c.shortest);
        EXPECT_EQ(FormatNumber(c.value, NumberNotation::Fixed), c.fixed);
    }
    EXPECT_EQ(FormatNumber(std::int32_t{-2147483647 - 1}), "-2147483648");
    EXPECT_EQ(FormatNumber(0.1), "0.1");
    // The longest text there is: the smallest double below one, spelt out in full.
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::denorm_min(), NumberNotation::Fixed).size(), 326u);
}

TEST(NumberText, RejectsWhatIsNotAWholeNumberText) {
    struct Case {
        const char* text;
        NumberFault asFloat;
        NumberFault asInt;
    };
    // "1e-50" lies below the smallest float subnormal, about 1.4e-45, and counts as out of range
    // instead of becoming 0. "-2147483649" has no exact float, yet rounding is no fault. As an
    // integer, "1e400" is refused for its form, not its size.
    const std::vector<Case> cases = {
        {"", NumberFault::NotANumber, NumberFault::NotANumber},
        {"abc", NumberFault::NotANumber, NumberFault::NotANumber},
        {" 1", NumberFault::NotANumber, NumberFault::NotANumber},
        {"1 ", NumberFault::NotANumber, NumberFault::NotANumber},
        {"+1", NumberFault::NotANumber, NumberFault::NotANumber},
        {"1.5e", NumberFault::NotANumber, NumberFault::NotANumber},
        {"0x10", NumberFault::NotANumber, NumberFault::NotANumber},
        {"1.5", NumberFault::None, NumberFault::NotANumber},
        {"1e400", NumberFault::OutOfRange, NumberFault::NotANumber},
        {"1e-50", NumberFault::OutOfRange, NumberFault::NotANumber},
        {"2147483648", NumberFault::None, NumberFault::OutOfRange},
        {"-2147483649", NumberFault::None, NumberFault::OutOfRange},
        {"-2147483648", NumberFault::None, NumberFault::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadNumber<float>(c.text).fault, c.asFloat) << '"' << c.text << '"';
        EXPECT_EQ(ReadNumber<std::int32_t>(c.text).fault, c.asInt) << '"' << c.text << '"';
        // The optional must hold a value exactly when ReadNumber reports no fault for the same
        // text.
        EXPECT_EQ(TryParseNumber<float>(c.text).has_value(), c.asFloat == NumberFault::None) << c.text;
    }
    // A double takes what is too small for a float.
    EXPECT_EQ(ParseNumber<double>("1e-50"), 1e-50);
}

TEST(NumberText, ParseErrorsQuoteTheTextAndSayWhy) {
    struct Case {
        std::function<void()> parse;
        NumberFault fault;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[] { ParseNumber<float>("1e400"); }, NumberFault::OutOfRange,
         "\"1e400\" is out of range for a float"},
        {[] { ParseNumber<std::int32_t>("12ab"); }, NumberFault::NotANumber,
         "\"12ab\" is not a 32-bit integer"},
        {[] { ParseNumber<double>(""); }, NumberFault::NotANumber, "\"\" is not a double"},
    };
    for (const Case& c : cases) {
        try {
            c.parse();
            // Reached when parse returns normally. The failure is non-fatal, so the remaining rows
            // still run.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const NumberTextError& e) {
            EXPECT_EQ(e.fault(), c.fault) << c.message;
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

}  // namespace
