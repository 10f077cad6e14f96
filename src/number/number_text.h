// Number texts of free-form input: their syntax and their conversions to a 32-bit integer,
// a double and a repeat count. Pure functions over a text; the readers report the faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace number {

// What is wrong with a number text; each reader turns it into a report of its own.
enum class number_fault : std::uint8_t {
    none,
    syntax,     // breaks the number syntax
    conversion, // well formed, but does not convert
};

// Only this many significant digits take part in a double; later ones only place the point.
inline constexpr std::size_t significant_digits = 27;

inline bool is_digit(char ch) {
    return ch >= '0' && ch <= '9';
}
inline bool is_sign(char ch) {
    return ch == '+' || ch == '-';
}

// E e D d Q q: the letters that may open an exponent.
inline bool is_exponent_letter(char ch) {
    switch (ch) {
    case 'E':
    case 'e':
    case 'D':
    case 'd':
    case 'Q':
    case 'q':
        return true;
    default:
        return false;
    }
}

// True when `text` keeps the number syntax: digits, signs, one point and one exponent
// letter (E e D d Q q), no two signs side by side, a letter only after a digit, and a digit
// after the last sign.
bool is_number_text(std::string_view text);

// A number text for a double target: sign, digits with at most one point, an optional
// exponent (a letter with optional sign and digits, or a sign and digits), correctly
// rounded to nearest from its first 27 significant digits. Beyond the largest double is a
// conversion fault; too small gives a subnormal or a zero of the value's sign.
number_fault read_double(std::string_view text, double& value);

// A number text for an integer target: a signed integer in the 32-bit range, or a text with
// a point or an exponent converted as a double and truncated toward zero, which must then
// lie in the 32-bit range too (a wrapped value would be a wrong one).
number_fault read_integer(std::string_view text, std::int32_t& value);

// The text before the asterisk of a repeat count: a signed integer in the 32-bit range.
number_fault read_repeat_count(std::string_view text, std::int32_t& count);

} // namespace number
