// The shortest round-trip text: the digits and exponent of std::to_chars's shortest
// scientific form, set out again without the exponent where the magnitude is plain.
#include "number/shortest_double.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace number {

namespace {

// The decimal exponents written without an exponent: 1e-5 up to 9.99...e15.
constexpr int lowest_plain = -5;
constexpr int highest_plain = 15;

// Sets out `digits` (d1 d2 ... dn, meaning d1.d2...dn times ten to `exponent`) in plain
// decimal at `out`; returns the end.
char* plain(char* out, const char* digits, int count, int exponent) {
    if (exponent < 0) {
        // 0.000ddd: the leading zeros, then every digit.
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy_n(digits, count, out);
    }
    const int whole = exponent + 1; // digits before the point
    if (count <= whole) {
        out = std::copy_n(digits, count, out);
        return std::fill_n(out, whole - count, '0');
    }
    out = std::copy_n(digits, whole, out);
    *out++ = '.';
    return std::copy_n(digits + whole, count - whole, out);
}

} // namespace

char* write_shortest_double(char* out, double value) {
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    if (value == 0)
        return std::signbit(value) ? std::copy_n("-0", 2, out) : std::copy_n("0", 1, out);
    // 1. The shortest digits, in scientific form: [-]d[.ddd]e(+|-)XX[X].
    char scientific[shortest_double_bytes];
    auto [end, error] = std::to_chars(scientific, scientific + sizeof scientific, value,
                                      std::chars_format::scientific);
    (void)error; // 24 bytes hold every double's shortest scientific form
    const char* text = scientific;
    if (std::isinf(value)) return std::copy(text, static_cast<const char*>(end), out);
    // 2. Its parts: the sign, the digits without the point, the exponent.
    const char* e = std::find(text, static_cast<const char*>(end), 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    if (exponent < lowest_plain || exponent > highest_plain)
        return std::copy(text, static_cast<const char*>(end), out);
    if (*text == '-') *out++ = *text++;
    char digits[17];
    int count = 0;
    for (const char* at = text; at < e; ++at)
        if (*at != '.') digits[count++] = *at;
    // 3. The plain layout of the same digits.
    return plain(out, digits, count, exponent);
}

} // namespace number
