// Number texts: the syntax check, the integer rules and the correctly rounded double.
#include "number/number_text.h"

#include "number/decimal_reader.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace number {

namespace {

// A decimal exponent this large already puts any value far outside the doubles; growing
// no further keeps arbitrarily long exponents from overflowing.
constexpr std::int64_t exponent_cap = 1'000'000'000'000'000;

// The digits at `text[at]` on, as a value that stops growing at exponent_cap (unlike the
// one decimal reader's digits, which wrap).
std::int64_t take_capped_digits(std::string_view text, std::size_t& at) {
    std::int64_t value = 0;
    for (; at < text.size() && is_digit(text[at]); ++at)
        if (value < exponent_cap) value = value * 10 + (text[at] - '0');
    return value;
}

std::string_view take_digit_run(std::string_view text, std::size_t& at) {
    std::size_t from = at;
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return text.substr(from, at - from);
}

// The parts of a double's text.
struct decimal_text {
    bool negative = false;
    std::string_view whole;    // digits before the point
    std::string_view fraction; // digits after it
    std::int64_t exponent = 0; // the written exponent, capped
};

// Splits a double's text: sign, digits, point, exponent in that order. False for any other
// text; a text it accepts also keeps the number syntax, so the syntax check is left for the
// texts it refuses.
bool split_decimal(std::string_view text, decimal_text& out) {
    std::size_t at = 0;
    if (at < text.size() && is_sign(text[at])) out.negative = text[at++] == '-';
    out.whole = take_digit_run(text, at);
    if (at < text.size() && text[at] == '.') out.fraction = take_digit_run(text, ++at);
    if (out.whole.empty() && out.fraction.empty()) return false;
    if (at == text.size()) return true;
    // The exponent: a letter with an optional sign and digits (none meaning 0), or a sign
    // followed directly by digits.
    bool letter = is_exponent_letter(text[at]);
    if (letter) ++at;
    bool sign = at < text.size() && is_sign(text[at]);
    bool negative = sign && text[at++] == '-';
    std::size_t digits_from = at;
    std::int64_t exponent = take_capped_digits(text, at);
    out.exponent = negative ? -exponent : exponent;
    bool digits = at > digits_from;
    return (digits || (letter && !sign)) && at == text.size();
}

// Places a decimal exponent sum in the capped range, so it cannot overflow either.
std::int64_t capped(std::int64_t value) {
    return std::clamp(value, -exponent_cap, exponent_cap);
}

// The double nearest to the decimal number, from its first 27 significant digits.
number_fault to_double(const decimal_text& d, double& value) {
    // 1. Skip the leading zeros; the place of the first significant digit gives the scale
    //    (the value is 0.<digits> times ten to the scale, before the written exponent).
    std::string_view first = d.whole, second = d.fraction;
    std::size_t lead = first.find_first_not_of('0');
    std::int64_t scale;
    if (lead != std::string_view::npos) {
        scale = static_cast<std::int64_t>(first.size() - lead);
        first.remove_prefix(lead);
    } else {
        lead = second.find_first_not_of('0');
        if (lead == std::string_view::npos) {
            value = d.negative ? -0.0 : 0.0;
            return number_fault::none;
        }
        scale = -static_cast<std::int64_t>(lead);
        first = second.substr(lead);
        second = {};
    }
    scale = capped(scale + d.exponent);

    // 2. Values whose first digit stands beyond the doubles at either end need no digits:
    //    10^309 exceeds the largest double, 10^-325 is below half the smallest subnormal.
    if (scale - 1 > 308) return number_fault::conversion;
    if (scale - 1 < -325) {
        value = d.negative ? -0.0 : 0.0;
        return number_fault::none;
    }

    // 3. The first 27 significant digits as an integer with the exponent that places them;
    //    later digits are dropped (they count only for the place of the point).
    char text[significant_digits + 24];
    std::size_t digits = std::min(first.size(), significant_digits);
    first.copy(text, digits);
    std::size_t more = std::min(second.size(), significant_digits - digits);
    second.copy(text + digits, more);
    digits += more;
    text[digits] = 'e';
    std::int64_t place = scale - static_cast<std::int64_t>(digits);
    char* end = std::to_chars(text + digits + 1, text + sizeof text, place).ptr;

    // 4. The standard conversion rounds correctly to nearest. It refuses only a value that
    //    rounds beyond the largest double or down to zero.
    double magnitude = 0.0;
    if (std::from_chars(text, end, magnitude).ec == std::errc::result_out_of_range) {
        if (scale > 0) return number_fault::conversion;
        magnitude = 0.0;
    }
    value = d.negative ? -magnitude : magnitude;
    return number_fault::none;
}

bool has_point_or_letter(std::string_view text) {
    for (char ch : text)
        if (ch == '.' || is_exponent_letter(ch)) return true;
    return false;
}

// An optional leading sign and digits only, in the 32-bit range.
number_fault plain_integer(std::string_view text, std::int32_t& value) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && is_sign(text[at])) negative = text[at++] == '-';
    std::int64_t magnitude = take_capped_digits(text, at);
    if (at != text.size()) return number_fault::conversion;
    std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value < std::numeric_limits<std::int32_t>::min() ||
        signed_value > std::numeric_limits<std::int32_t>::max())
        return number_fault::conversion;
    value = static_cast<std::int32_t>(signed_value);
    return number_fault::none;
}

} // namespace

bool is_number_text(std::string_view text) {
    bool digit_since_sign = false; // a digit since the start or since the last sign
    bool point = false, letter = false, after_sign = false;
    for (char ch : text) {
        bool sign = is_sign(ch);
        if (is_digit(ch)) {
            digit_since_sign = true;
        } else if (sign) {
            if (after_sign) return false;
            digit_since_sign = false;
        } else if (ch == '.') {
            if (point) return false;
            point = true;
        } else if (is_exponent_letter(ch)) {
            if (letter || !digit_since_sign) return false;
            letter = true;
        } else {
            return false;
        }
        after_sign = sign;
    }
    return digit_since_sign;
}

number_fault read_double(std::string_view text, double& value) {
    // The usual text as the one reader converts it, when it takes the whole text (a refused
    // text leaves `value`); the rest of the free-form syntax and its faults here.
    if (read_whole_decimal(text, decimal_syntax::free_form, value)) return number_fault::none;
    decimal_text d;
    if (!split_decimal(text, d))
        return is_number_text(text) ? number_fault::conversion : number_fault::syntax;
    return to_double(d, value);
}

number_fault read_integer(std::string_view text, std::int32_t& value) {
    if (!is_number_text(text)) return number_fault::syntax;
    if (!has_point_or_letter(text)) return plain_integer(text, value);
    double real;
    if (number_fault fault = read_double(text, real); fault != number_fault::none) return fault;
    // Truncated toward zero; a value outside the 32-bit range does not convert.
    if (!(real > -2147483649.0 && real < 2147483648.0)) return number_fault::conversion;
    value = static_cast<std::int32_t>(real);
    return number_fault::none;
}

number_fault read_repeat_count(std::string_view text, std::int32_t& count) {
    if (!is_number_text(text)) return number_fault::syntax;
    if (has_point_or_letter(text)) return number_fault::conversion;
    return plain_integer(text, count);
}

} // namespace number
