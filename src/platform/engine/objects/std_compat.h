#pragma once
// What the standard library of the browser build's compiler (emscripten's libc++ 13) lacks or does
// differently from the desktop's, filled in here so the rest of the tree is written once in plain
// C++20. Every fill-in stays behind a test of the library itself: a library that has the real thing
// uses it, and the desktop builds compile none of what follows.
//
// Header only and free of the rest of the engine, so the pure rules may use it as they use math.h.
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

// musl's <limits.h> names the memory page size PAGE_SIZE, which swallows any constant of our own by
// that name. Nothing here asks the system for its page size, so the macro goes.
#ifdef PAGE_SIZE
#undef PAGE_SIZE
#endif

// Coroutines: libc++ 13 has them only under their older std::experimental names. The
// compiler finds its traits there by itself; the types the engine names are brought into std.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

// std::bit_cast came to libc++ in version 14; the compiler's builtin is what it is made of.
#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From)) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

namespace engine::compat {

#if defined(__cpp_lib_to_chars)
inline constexpr bool NATIVE_FLOAT_CHARCONV = true;
#else
inline constexpr bool NATIVE_FLOAT_CHARCONV = false;
#endif

namespace detail {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool StartsWithNoCase(const char* first, const char* last, const char* word) {
    for (; *word; ++word, ++first) {
        if (first == last) return false;
        char c = *first;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

// The end of the longest prefix of [first, last) that from_chars reads as a decimal floating-point
// number (an optional '-', digits with an optional point, an optional exponent; or inf, infinity,
// nan, nan(chars)); first when there is none. strtod would take more (spaces, '+', hexadecimal),
// so only this prefix is ever handed to it.
inline const char* DecimalPrefix(const char* first, const char* last, bool& special) {
    const char* at = first;
    special = false;
    if (at != last && *at == '-') ++at;
    if (StartsWithNoCase(at, last, "infinity")) {
        special = true;
        return at + 8;
    }
    if (StartsWithNoCase(at, last, "inf")) {
        special = true;
        return at + 3;
    }
    if (StartsWithNoCase(at, last, "nan")) {
        special = true;
        at += 3;
        if (at != last && *at == '(') {
            const char* close = at + 1;
            while (close != last && (IsDigit(*close) || *close == '_' || (*close >= 'a' && *close <= 'z') ||
                                     (*close >= 'A' && *close <= 'Z')))
                ++close;
            if (close != last && *close == ')') at = close + 1;
        }
        return at;
    }
    const char* digits = at;
    while (at != last && IsDigit(*at)) ++at;
    bool any = at != digits;
    if (at != last && *at == '.') {
        const char* fraction = ++at;
        while (at != last && IsDigit(*at)) ++at;
        any = any || at != fraction;
    }
    if (!any) return first;
    if (at != last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        if (exponent != last && (*exponent == '-' || *exponent == '+')) ++exponent;
        const char* exponentDigits = exponent;
        while (exponent != last && IsDigit(*exponent)) ++exponent;
        if (exponent != exponentDigits) at = exponent;
    }
    return at;
}

template <class T>
T ReadBack(const char* text, char** end) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, end);
    else
        return std::strtod(text, end);
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    bool special = false;
    const char* end = DecimalPrefix(first, last, special);
    if (end == first) return {first, std::errc::invalid_argument};
    const std::string text(first, end);
    errno = 0;
    char* stop = nullptr;
    const T read = ReadBack<T>(text.c_str(), &stop);
    if (errno == ERANGE && !special) {
        // strtod also says ERANGE for a result that lands among the subnormals; only an overflow
        // and a non-zero number that rounds to zero are out of range for from_chars.
        bool nonZeroDigit = false;
        for (const char* c = first; c != end && *c != 'e' && *c != 'E'; ++c)
            nonZeroDigit = nonZeroDigit || (*c >= '1' && *c <= '9');
        if (std::isinf(read) || (read == 0 && nonZeroDigit)) return {end, std::errc::result_out_of_range};
    }
    value = read;
    return {first + (stop - text.c_str()), std::errc()};
}

// The shortest form in the given notation that reads back to exactly `value`, as std::to_chars
// writes it: the fewest significant digits that round-trip, and without a notation asked, fixed
// or scientific (exponent of at least two digits), whichever is shorter, fixed on a tie.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value, bool fixedOnly) {
    std::string out;
    if (std::isnan(value)) {
        out = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        out = value < 0 ? "-inf" : "inf";
    } else {
        constexpr int MAX_DIGITS = std::is_same_v<T, float> ? 9 : 17;
        char buffer[400];
        int digitsWanted = 1;
        for (; digitsWanted < MAX_DIGITS; ++digitsWanted) {
            std::snprintf(buffer, sizeof buffer, "%.*e", digitsWanted - 1, double(value));
            if (ReadBack<T>(buffer, nullptr) == value) break;
        }
        std::snprintf(buffer, sizeof buffer, "%.*e", digitsWanted - 1, double(value));
        // buffer: [-]d[.ddd]e(+|-)dd...
        const char* at = buffer;
        const bool negative = *at == '-';
        if (negative) ++at;
        std::string digits;
        for (; *at && *at != 'e'; ++at)
            if (IsDigit(*at)) digits += *at;
        const int exponent = std::atoi(at + 1);
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        const std::string sign = negative ? "-" : "";

        std::string scientific = sign + digits.substr(0, 1);
        if (digits.size() > 1) scientific += "." + digits.substr(1);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        scientific += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10) scientific += "0";
        scientific += std::to_string(magnitude);

        std::string fixed = sign;
        if (exponent >= int(digits.size()) - 1) {
            // A whole number in fixed notation is written with all its digits, exactly
            // (1e20f is 100000002004087734272), not padded out from the shortest ones.
            std::snprintf(buffer, sizeof buffer, "%.0f", double(value));
            fixed = buffer;
        } else if (digits == "0") {
            fixed += "0";
        } else if (exponent >= 0) {
            const size_t whole = size_t(exponent) + 1;
            if (digits.size() <= whole) {
                fixed += digits + std::string(whole - digits.size(), '0');
            } else {
                fixed += digits.substr(0, whole) + "." + digits.substr(whole);
            }
        } else {
            fixed += "0." + std::string(size_t(-exponent - 1), '0') + digits;
        }
        out = fixedOnly || fixed.size() <= scientific.size() ? fixed : scientific;
    }
    if (out.size() > size_t(last - first)) return {last, std::errc::value_too_large};
    for (char c : out) *first++ = c;
    return {first, std::errc()};
}

}  // namespace detail

// std::to_chars and std::from_chars for every arithmetic type, with the floating-point overloads
// supplied where the library has none.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    if constexpr (std::is_floating_point_v<T> && !NATIVE_FLOAT_CHARCONV)
        return detail::ToChars(first, last, value, false);
    else
        return std::to_chars(first, last, value);
}

// Fixed notation: never an exponent.
template <class T>
requires std::is_floating_point_v<T> std::to_chars_result ToCharsFixed(char* first, char* last, T value) {
    if constexpr (!NATIVE_FLOAT_CHARCONV)
        return detail::ToChars(first, last, value, true);
    else
        return std::to_chars(first, last, value, std::chars_format::fixed);
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    if constexpr (std::is_floating_point_v<T> && !NATIVE_FLOAT_CHARCONV)
        return detail::FromChars(first, last, value);
    else
        return std::from_chars(first, last, value);
}

}  // namespace engine::compat
