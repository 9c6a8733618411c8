#pragma once
// Numbers as text: the one writer and reader of the shortest decimal form, for the stored values,
// the grid coordinates of the level strings and the level tool's answers. A float or double is
// written with the fewest digits that read back to exactly the same value, and reading takes only
// a whole text that is such a number: no white space, no leading '+', nothing after the digits.
// Infinities and NaN are written as "inf", "-inf" and "nan" and read back.
//
// Header only and free of the rest of the engine, so the pure rules may use it as they use math.h.
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/engine/objects/std_compat.h"

namespace engine {

template <class T>
concept DecimalNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

enum class NumberNotation {
    Shortest,  // fixed or scientific, whichever is shorter (1e+20 rather than twenty-one digits)
    Fixed,     // never an exponent: whole numbers come out as plain digits
};

// Why a text is not a number of the asked type.
enum class NumberFault {
    None,
    NotANumber,  // empty, garbage, or a number followed by more text
    OutOfRange,  // a number, but too large (or, for floats, too small) for the type
};

template <DecimalNumber T>
struct NumberRead {
    T value{};
    NumberFault fault = NumberFault::None;
    explicit operator bool() const { return fault == NumberFault::None; }
};

// A text that was to be a number and is not; the message quotes the text and says why.
class NumberTextError : public std::invalid_argument {
  public:
    NumberTextError(NumberFault fault, const std::string& message)
        : std::invalid_argument(message), fault_(fault) {}
    NumberFault fault() const { return fault_; }

  private:
    NumberFault fault_;
};

namespace number_text_detail {

template <DecimalNumber T>
constexpr const char* TypeName() {
    if constexpr (std::is_same_v<T, float>)
        return "a float";
    else if constexpr (std::is_same_v<T, double>)
        return "a double";
    else if constexpr (std::is_floating_point_v<T>)
        return "a floating-point number";
    else if constexpr (std::is_signed_v<T>)
        return sizeof(T) == 4 ? "a 32-bit integer" : "a signed integer";
    else
        return "an unsigned integer";
}

// Fixed notation of the smallest double below one spells out 326 characters; every other form of
// every type used here is shorter.
inline constexpr std::size_t BUFFER_SIZE = 400;

}  // namespace number_text_detail

template <DecimalNumber T>
std::string FormatNumber(T value, NumberNotation notation = NumberNotation::Shortest) {
    std::array<char, number_text_detail::BUFFER_SIZE> buffer;
    std::to_chars_result result;
    if constexpr (std::is_floating_point_v<T>) {
        result = notation == NumberNotation::Fixed
                     ? compat::ToCharsFixed(buffer.data(), buffer.data() + buffer.size(), value)
                     : compat::ToChars(buffer.data(), buffer.data() + buffer.size(), value);
    } else {
        result = compat::ToChars(buffer.data(), buffer.data() + buffer.size(), value);
    }
    if (result.ec != std::errc()) throw std::logic_error("a number's text did not fit its buffer");
    return std::string(buffer.data(), result.ptr);
}

template <DecimalNumber T>
NumberRead<T> ReadNumber(std::string_view text) {
    NumberRead<T> read;
    const char* first = text.data();
    const char* last = first + text.size();
    T value{};
    const auto [end, ec] = compat::FromChars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        read.fault = NumberFault::OutOfRange;
    } else if (ec != std::errc() || end != last || text.empty()) {
        read.fault = NumberFault::NotANumber;
    } else {
        read.value = value;
    }
    return read;
}

// The number, or nothing when the text is not one (of either kind of fault).
template <DecimalNumber T>
std::optional<T> TryParseNumber(std::string_view text) {
    const NumberRead<T> read = ReadNumber<T>(text);
    if (!read) return std::nullopt;
    return read.value;
}

// The number; throws NumberTextError naming the text and the fault when it is not one.
template <DecimalNumber T>
T ParseNumber(std::string_view text) {
    const NumberRead<T> read = ReadNumber<T>(text);
    if (read) return read.value;
    const std::string quoted = "\"" + std::string(text) + "\"";
    if (read.fault == NumberFault::OutOfRange)
        throw NumberTextError(read.fault,
                              quoted + " is out of range for " + number_text_detail::TypeName<T>());
    throw NumberTextError(read.fault, quoted + " is not " + number_text_detail::TypeName<T>());
}

}  // namespace engine
