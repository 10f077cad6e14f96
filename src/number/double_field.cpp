// The 24-column text of a double: the fixed shape for magnitudes that round into [0.1, 1e15),
// the exponent shape for every other finite value, a word for NaN and the infinities.
#include "number/double_field.h"

#include "number/decimal_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace number {

namespace {

// The shape choice rounds the magnitude to 17 places after the point (24 significant digits
// from 1e7 on) and reads the places of the fixed shape off that result: 15 - k places when it
// lies from 0.9999999999999995e(k-1) up to the next such value, k from 0 to 15 (this is how
// a carry judged from that rounding adds a digit). Rounding is monotone, so each edge is the
// least double whose rounding reaches it: found with exact rational arithmetic, and checked
// with the double below each against an exact reference in the tests.
constexpr std::array<double, 17> fixed_shape_bounds = {
    0x1.9999999999996p-4,  0x1.ffffffffffffcp-1,  0x1.3fffffffffffep+3,  0x1.8fffffffffffdp+6,
    0x1.f3ffffffffffcp+9,  0x1.387fffffffffep+13, 0x1.869fffffffffdp+16, 0x1.e847ffffffffcp+19,
    0x1.312cffffffffep+23, 0x1.7d783fffffffdp+26, 0x1.dcd64fffffffcp+29, 0x1.2a05f1ffffffep+33,
    0x1.74876e7fffffdp+36, 0x1.d1a94a1fffffcp+39, 0x1.2309ce53ffffep+43, 0x1.6bcc41e8ffffdp+46,
    0x1.c6bf52633fffcp+49,
};

// floor(e * log10(2)); the product's error stays far below the distance of e * log10(2) from
// the nearest integer for every |e| up to 1100.
constexpr int floor_log10_pow2(int e) {
    return (e * 315653) >> 20;
}

// The binary exponents e of values 2^e <= v < 2^(e+1) that may lie from the first bound up to
// the last: 2^-4 = 0.0625 to 2^50, about 1.1e15.
constexpr int least_fixed_exponent = -4;
constexpr int greatest_fixed_exponent = 49;

// A binade spans a factor of 2, less than the factor of about 10 from one bound to the next,
// so it holds at most one bound: 2^e lies at or above bound k = floor(e * log10(2)) + 1 and
// below bound k + 1, and 2^(e+1) lies at or below bound k + 2.
constexpr bool one_bound_per_binade() {
    double power = 0.0625;
    for (int e = least_fixed_exponent; e <= greatest_fixed_exponent; ++e, power *= 2) {
        int k = floor_log10_pow2(e) + 1;
        if (k < -1 || k > 15) return false;
        if (k >= 0 && fixed_shape_bounds[k] > power) return false;
        if (power >= fixed_shape_bounds[k + 1]) return false;
        if (k + 2 <= 16 && 2 * power > fixed_shape_bounds[k + 2]) return false;
    }
    return true;
}
static_assert(one_bound_per_binade());

// Whether scaled_round takes the scale t for a double 2^e <= v < 2^(e+1), whose q is e - 52.
constexpr bool scale_fits(int e, int t) {
    int shift = 52 - e - t;
    return t >= 0 && t <= max_scale && shift >= 1 && shift <= 63;
}

// The fixed shape scales by 10^(15 - k) for the two bounds k that a binade may reach.
constexpr bool fixed_scales_fit() {
    for (int e = least_fixed_exponent; e <= greatest_fixed_exponent; ++e) {
        for (int k = floor_log10_pow2(e) + 1; k <= floor_log10_pow2(e) + 2; ++k)
            if (k >= 0 && k <= 15 && !scale_fits(e, 15 - k)) return false;
    }
    return true;
}
static_assert(fixed_scales_fit());

constexpr std::uint64_t ten_13 = 10'000'000'000'000, ten_14 = 10 * ten_13, ten_15 = 10 * ten_14;

// Rounding is monotone, so the least and greatest double of each bound's range give the least
// and greatest integer of its fixed shape: from 10^13 on (14 or 15 significant digits) and
// below 10^15.
constexpr bool fixed_digits_fit() {
    for (int k = 0; k <= 15; ++k) {
        auto least = binary_value_of(std::bit_cast<std::uint64_t>(fixed_shape_bounds[k]));
        auto greatest =
            binary_value_of(std::bit_cast<std::uint64_t>(fixed_shape_bounds[k + 1]) - 1);
        if (scaled_round(least, 15 - k) < ten_13 || scaled_round(greatest, 15 - k) >= ten_15)
            return false;
    }
    return true;
}
static_assert(fixed_digits_fit());

// Fills the field with blanks and puts `text` right-justified in its first `columns`.
void right_justify(std::string_view text, std::size_t columns, char* out) {
    std::memset(out, ' ', double_field_width);
    std::memcpy(out + columns - text.size(), text.data(), text.size());
}

void word_shape(std::string_view word, char* out) {
    std::memset(out, ' ', double_field_width);
    std::memcpy(out + 1, word.data(), word.size());
}

// The double of `bits` rounded to `places` digits after the point; with no places the text
// still ends with the point. No branch depends on the digits, which are hard to predict.
void fixed_shape(std::uint64_t bits, int places, char* out) {
    // Room past the field for moves of a fixed length, which the compiler keeps inline.
    char text[40];
    std::memset(text, ' ', sizeof text);
    // Sixteen digits in columns 3 to 18; those after the point move one column right, to end
    // in column 19.
    std::uint64_t n = scaled_round(binary_value_of(bits), places);
    write_16_digits(n, text + 2);
    char* point = text + 18 - places;
    std::memmove(point + 1, point, 16);
    *point = '.';
    std::memset(text + 19, ' ', 5);
    // From 10^13 to 10^15, n has one or two leading zeros among its sixteen digits: blank
    // those before the integer part's last digit, and put the sign in front.
    int zeros = std::min(n < ten_14 ? 2 : 1, 15 - places);
    text[2] = zeros >= 1 ? ' ' : text[2];
    text[3] = zeros >= 2 ? ' ' : text[3];
    text[1 + zeros] = bits >> 63 != 0 ? '-' : ' ';
    std::memcpy(out, text, double_field_width);
}

// n, 10^15 <= n < 10^16, as d.ddd...E+ppp: sixteen digits and the exponent p, right-justified.
void exponent_layout(std::uint64_t n, int p, bool negative, char* out) {
    // Written from column 4, the first digit then moves left to make room for the point.
    write_16_digits(n, out + 3);
    out[0] = ' ';
    out[1] = negative ? '-' : ' ';
    out[2] = out[3];
    out[3] = '.';
    out[19] = 'E';
    out[20] = p < 0 ? '-' : '+';
    auto magnitude = static_cast<std::uint32_t>(p < 0 ? -p : p);
    out[21] = static_cast<char>('0' + magnitude / 100);
    out[22] = static_cast<char>('0' + magnitude / 10 % 10);
    out[23] = static_cast<char>('0' + magnitude % 10);
}

// The binary exponents of values that, scaled by 10^(15 - p) for their decimal exponent p,
// stay within the scales and shifts of scaled_round: about 7.3e-12 up to 1.1e15.
constexpr int least_scaled_exponent = -37;
constexpr int greatest_scaled_exponent = 49;

// The exponent shape scales by 10^(15 - d) and then perhaps 10^(14 - d), for d the decimal
// exponent of 2^e.
constexpr bool exponent_scales_fit() {
    for (int e = least_scaled_exponent; e <= greatest_scaled_exponent; ++e) {
        int t = 15 - floor_log10_pow2(e);
        if (!scale_fits(e, t) || !scale_fits(e, t - 1)) return false;
    }
    return true;
}
static_assert(exponent_scales_fit());

// The double of `bits`, 2^e <= |value| < 2^(e+1), rounded to 16 significant digits by integer
// arithmetic. Its decimal exponent is floor(e * log10(2)) or one more.
void scaled_exponent_shape(std::uint64_t bits, int e, char* out) {
    binary_value v = binary_value_of(bits);
    int scale = 15 - floor_log10_pow2(e);
    constexpr std::uint64_t ten_16 = 10 * ten_15;
    std::uint64_t n = scaled_round(v, scale);
    if (n > ten_16) n = scaled_round(v, --scale); // the decimal exponent was the one more
    if (n == ten_16) n = ten_15, --scale;         // the rounding carried into a new digit
    exponent_layout(n, 15 - scale, bits >> 63 != 0, out);
}

// `value` rounded to 16 significant digits by the library's conversion, exact for every
// double, with the exponent widened to exactly three digits.
[[gnu::noinline]] void library_exponent_shape(double value, char* out) {
    char text[40];
    auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 15);
    // The conversion writes "d.ddd...e+dd" with two or three exponent digits.
    char* mark = std::find(text, end, 'e');
    int digits = static_cast<int>(end - (mark + 2));
    char exponent[3] = {'0', '0', '0'};
    std::memcpy(exponent + 3 - digits, mark + 2, static_cast<std::size_t>(digits));
    mark[0] = 'E';
    std::memcpy(mark + 2, exponent, 3);
    right_justify({text, static_cast<std::size_t>(mark + 5 - text)}, double_field_width, out);
}

// A nonzero finite `value`, 2^e <= |value| < 2^(e+1), rounded to 16 significant digits.
void exponent_shape(double value, std::uint64_t bits, int e, char* out) {
    if (e >= least_scaled_exponent && e <= greatest_scaled_exponent)
        return scaled_exponent_shape(bits, e, out);
    // Tiny, huge and subnormal values are rare in a slope file.
    library_exponent_shape(value, out);
}

constexpr char zero_form[] = "0.000000000000000E+000";

} // namespace

void double_field(double value, char* out) {
    // 1. The binary exponent e, 2^e <= |value| < 2^(e+1); zero and the subnormals get -1023,
    // NaN and the infinities 1024, all far from the fixed shape.
    auto bits = std::bit_cast<std::uint64_t>(value);
    int e = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    // 2. The places after the point from the bounds of the 17-place (24-digit) rounding: k is
    // the bound at or below the magnitude, -1 below the first and 16 from the last on.
    double magnitude = std::fabs(value);
    if (e >= least_fixed_exponent && e <= greatest_fixed_exponent) {
        int k = floor_log10_pow2(e) + 1;
        k += magnitude >= fixed_shape_bounds[static_cast<std::size_t>(k + 1)];
        if (k >= 0 && k <= 15) return fixed_shape(bits, 15 - k, out);
    }
    // 3. NaN of either sign and any payload, and the infinities, take words.
    if (std::isnan(value)) return word_shape("NaN", out);
    if (std::isinf(value)) return word_shape(value > 0 ? "Infinity" : "-Infinity", out);
    // 4. Zero of either sign shows no sign.
    if (magnitude == 0) return right_justify(zero_form, double_field_width, out);
    exponent_shape(value, bits, e, out);
}

} // namespace number
