// Strict number texts: one pass checks the syntax, then fast_float converts. fast_float was
// measured faster than std::from_chars and than the free-form reader's quick path on data
// texts (bench/README.md, "The strict numbers").
#include "number/strict_double.h"

#include <cmath>
#include <fast_float/fast_float.h>
#include <limits>

namespace number {

namespace {

bool is_digit(char ch) {
    return static_cast<unsigned char>(ch - '0') <= 9;
}

// The digits from `at` on; returns the first byte past them.
const char* skip_digits(const char* at, const char* end) {
    while (at != end && is_digit(*at))
        ++at;
    return at;
}

// Case-insensitive equality with a lower-case word.
bool is_word(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != lower[i]) return false;
    return true;
}

// True when [at, end) is digits with at most one point (one digit at least), then an optional
// exponent.
bool is_decimal(const char* at, const char* end) {
    const char* digits_end = skip_digits(at, end);
    bool any_digit = digits_end != at;
    at = digits_end;
    if (at != end && *at == '.') {
        digits_end = skip_digits(at + 1, end);
        any_digit = any_digit || digits_end != at + 1;
        at = digits_end;
    }
    if (!any_digit) return false;
    if (at == end) return true;
    if ((*at | 0x20) != 'e') return false;
    ++at;
    if (at != end && (*at == '+' || *at == '-')) ++at;
    digits_end = skip_digits(at, end);
    return digits_end != at && digits_end == end;
}

} // namespace

strict_outcome strict_double(std::string_view text, double& value) {
    const char* at = text.data();
    const char* end = at + text.size();
    bool negative = false;
    if (at != end && (*at == '+' || *at == '-')) negative = *at++ == '-';
    if (!is_decimal(at, end)) {
        std::string_view word(at, static_cast<std::size_t>(end - at));
        if (is_word(word, "nan")) {
            value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
            return strict_outcome::ok;
        }
        if (is_word(word, "inf") || is_word(word, "infinity")) {
            value = negative ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity();
            return strict_outcome::ok;
        }
        return strict_outcome::not_a_number;
    }
    double magnitude = 0;
    auto [ptr, ec] = fast_float::from_chars(at, end, magnitude);
    if (ec != std::errc{} || ptr != end) return strict_outcome::not_a_number; // not reached
    // A finite text whose value lies beyond the largest double converts to an infinity.
    if (std::isinf(magnitude)) return strict_outcome::out_of_range;
    value = negative ? -magnitude : magnitude;
    return strict_outcome::ok;
}

} // namespace number
