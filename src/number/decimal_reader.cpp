// The one decimal reader: the usual text checked and converted in one pass (the digits after a
// point sixteen at a time in one vector where the build has the steps, else eight at a time
// as one word, then the exponent and the quick exact conversion of short_decimal.h), and
// std::from_chars for what the quick conversion cannot decide. Both round correctly, so a
// text gives the same double whichever converts it (bench/README.md, "One decimal reader").
#include "number/decimal_reader.h"

#include "number/number_text.h"
#include "number/short_decimal.h"
#include "number/simd/fraction_digits_portable.h"
#include "number/simd/fraction_digits_sse2.h"
#include "number/simd/vector_steps.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace number {

namespace {

// Exponents and fraction lengths beyond this lie far outside the table of powers; such a
// text is left to the full conversion, which keeps their exact effect.
constexpr int exponent_limit = 100000;

// True when the first `zeros` digits from `at` are zeros (a point among them passed over):
// the digits then hold at most that many fewer significant ones.
[[gnu::noinline]] bool starts_with_zeros(const char* at, std::ptrdiff_t zeros) {
    for (; zeros > 0; ++at) {
        if (*at == '.') continue;
        if (*at != '0') return false;
        --zeros;
    }
    return true;
}

// The digits of an exponent from `at`, `negative` giving its sign; null past the limit.
const char* take_exponent_digits(const char* at, const char* end, bool negative, int& exponent) {
    int value = 0;
    for (; at != end && is_digit(*at); ++at) {
        value = value * 10 + (*at - '0');
        if (value > exponent_limit) return nullptr;
    }
    exponent = negative ? -value : value;
    return at;
}

// The free-form exponent after the digits: a letter with an optional sign and digits (none
// meaning 0), or a sign and digits. Null for a sign without digits or an exponent beyond
// the limit; `at` itself when no exponent is written.
[[gnu::noinline]] const char* take_free_form_exponent(const char* at, const char* end,
                                                      int& exponent) {
    bool letter = is_exponent_letter(*at);
    if (letter) ++at;
    bool sign = at != end && is_sign(*at);
    if (!letter && !sign) return at;
    bool negative = sign && *at++ == '-';
    if (sign && (at == end || !is_digit(*at))) return nullptr;
    return take_exponent_digits(at, end, negative, exponent);
}

// The data files' exponent, as std::from_chars takes it: `e` or `E`, an optional sign and at
// least one digit; without a digit the number ends before the letter (`at` itself).
[[gnu::noinline]] const char* take_data_exponent(const char* at, const char* end, int& exponent) {
    if ((*at | 0x20) != 'e') return at;
    const char* digits_from = at + 1;
    bool negative = false;
    if (digits_from != end && is_sign(*digits_from)) negative = *digits_from++ == '-';
    if (digits_from == end || !is_digit(*digits_from)) return at;
    return take_exponent_digits(digits_from, end, negative, exponent);
}

const char* take_exponent(const char* at, const char* end, decimal_syntax syntax, int& exponent) {
    if (at == end || !(is_exponent_letter(*at) || is_sign(*at))) return at;
    return syntax == decimal_syntax::free_form ? take_free_form_exponent(at, end, exponent)
                                               : take_data_exponent(at, end, exponent);
}

// The quick conversion: the length of the usual text with at most 19 significant digits,
// with `value` set, or 0 when it cannot decide (more digits, a subnormal, an overflow, a tie).
std::size_t read_quick(const char* begin, const char* end, decimal_syntax syntax, double& value) {
    const char* at = begin;
    bool negative = at != end && *at == '-';
    if (at != end && is_sign(*at)) ++at;

    // 1. The digits with at most one point, as one integer (leading zeros add nothing).
    const char* digits_from = at;
    std::uint64_t digits = 0;
    at = simd_portable::take_wrapping_digits(at, end, digits);
    const char* fraction_from = nullptr;
    if (at != end && *at == '.') {
        fraction_from = ++at;
        at = simd_steps::take_fraction(begin, at, end, digits);
    }
    bool point = fraction_from != nullptr;
    std::ptrdiff_t fraction = point ? at - fraction_from : 0;
    std::ptrdiff_t count = at - digits_from - point;
    if (count == 0) return 0;
    if (count > short_decimal_digits &&
        !starts_with_zeros(digits_from, count - short_decimal_digits))
        return 0;

    // 2. The exponent, and the power of ten that places the integer.
    int written = 0;
    at = take_exponent(at, end, syntax, written);
    if (at == nullptr || fraction > exponent_limit) return 0;
    int exponent = written - static_cast<int>(fraction);
    if (!short_decimal_to_double(digits, exponent, negative, value)) return 0;
    return static_cast<std::size_t>(at - begin);
}

// The library's conversion, for the texts the quick one leaves: those it takes that need no
// further rule of the syntax.
std::size_t read_by_library(const char* begin, const char* end, decimal_syntax syntax,
                            double& value) {
    const char* at = begin;
    // std::from_chars takes a minus sign only; a plus sign is ours, and must not come before one.
    if (at != end && *at == '+' && (++at == end || *at == '-')) return 0;
    double converted;
    auto [stop, ec] = std::from_chars(at, end, converted);
    if (ec != std::errc{} || !std::isfinite(converted)) return 0;
    if (syntax == decimal_syntax::free_form &&
        ((stop != end && (is_exponent_letter(*stop) || is_sign(*stop))) ||
         stop - at > static_cast<std::ptrdiff_t>(significant_digits)))
        return 0;
    value = converted;
    return static_cast<std::size_t>(stop - begin);
}

} // namespace

std::size_t read_plain_decimal(std::string_view text, decimal_syntax syntax, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (std::size_t length = read_quick(begin, end, syntax, value); length != 0) return length;
    return read_by_library(begin, end, syntax, value);
}

} // namespace number
