// The exact reference of the 24-column double field: the double's exact value as a big-integer
// decimal expansion, every rounding done on the digit string. Shared by the output tests and
// the double field's fuzz target.
#pragma once

#include "number/double_field.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace double_field_reference {

using number::double_field_width;

// A magnitude as 0.digits times 10^point; no digits is zero. Digits past the end are 0.
struct decimal {
    std::string digits;
    int point = 0;

    int digit(int i) const {
        return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] - '0' : 0;
    }
};

inline constexpr std::uint64_t limb_base = 1'000'000'000;

// limbs (base 1e9, least significant first) times factor^count; factor is 2 or 5.
inline void multiply_by_power(std::vector<std::uint64_t>& limbs, std::uint64_t factor, int count) {
    while (count > 0) {
        int step = std::min(count, 13); // 5^13 and 2^13 keep limb * multiplier below 2^64
        std::uint64_t multiplier = 1;
        for (int i = 0; i < step; ++i)
            multiplier *= factor;
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            std::uint64_t product = limb * multiplier + carry;
            limb = product % limb_base;
            carry = product / limb_base;
        }
        for (; carry != 0; carry /= limb_base)
            limbs.push_back(carry % limb_base);
        count -= step;
    }
}

inline std::string decimal_digits(const std::vector<std::uint64_t>& limbs) {
    std::string text;
    for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
        std::string part = std::to_string(*it);
        if (!text.empty()) part.insert(0, 9 - part.size(), '0');
        text += part;
    }
    return text.substr(std::min(text.find_first_not_of('0'), text.size()));
}

// The exact value of |v| for a finite nonzero v: m * 2^q = m * 5^-q * 10^q for q < 0.
inline decimal exact_value(double v) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(v) & ~(std::uint64_t{1} << 63);
    int field = static_cast<int>(bits >> 52);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int q = -1074;
    if (field != 0) m |= std::uint64_t{1} << 52, q = field - 1075;
    std::vector<std::uint64_t> limbs = {m % limb_base, m / limb_base};
    int scale = 0;
    if (q >= 0) {
        multiply_by_power(limbs, 2, q);
    } else {
        multiply_by_power(limbs, 5, -q);
        scale = q;
    }
    std::string digits = decimal_digits(limbs);
    return {digits, static_cast<int>(digits.size()) + scale};
}

// Keeps the first `keep` digits (none or fewer when keep <= 0), to nearest, ties to even.
inline decimal round_to_digits(const decimal& x, int keep) {
    int size = static_cast<int>(x.digits.size());
    if (keep >= size) return x;
    if (keep < 0) return {"", x.point};
    int next = x.digit(keep);
    bool beyond = x.digits.find_first_not_of('0', keep + 1) != std::string::npos;
    bool odd = keep > 0 && x.digit(keep - 1) % 2 == 1;
    decimal r{x.digits.substr(0, keep), x.point};
    if (next < 5 || (next == 5 && !beyond && !odd)) {
        if (r.digits.find_first_not_of('0') == std::string::npos) r.digits.clear();
        return r;
    }
    int i = keep - 1;
    for (; i >= 0 && r.digits[i] == '9'; --i)
        r.digits[i] = '0';
    if (i >= 0) {
        ++r.digits[i];
    } else {
        r.digits.insert(0, 1, '1');
        ++r.point;
    }
    return r;
}

inline std::string right_justified(const std::string& text, std::size_t columns) {
    std::string out(columns - text.size(), ' ');
    out += text;
    out.resize(double_field_width, ' ');
    return out;
}

inline std::string reference_fixed(const decimal& x, int places, bool negative) {
    decimal r = round_to_digits(x, x.point + places);
    std::string text = negative ? "-" : "";
    if (r.point <= 0) text += '0';
    for (int i = 0; i < r.point; ++i)
        text += static_cast<char>('0' + r.digit(i));
    text += '.';
    for (int j = 0; j < places; ++j)
        text += static_cast<char>('0' + r.digit(r.point + j));
    return right_justified(text, 19);
}

inline std::string reference_exponent(const decimal& x, bool negative) {
    decimal r = round_to_digits(x, 16);
    std::string text = negative ? "-" : "";
    text += static_cast<char>('0' + r.digit(0));
    text += '.';
    for (int i = 1; i < 16; ++i)
        text += static_cast<char>('0' + r.digit(i));
    int p = r.point - 1;
    std::string magnitude = std::to_string(std::abs(p));
    text += p < 0 ? "E-" : "E+";
    text += std::string(3 - magnitude.size(), '0') + magnitude;
    return right_justified(text, 24);
}

// The places after the point of the fixed shape, or -1 for the exponent shape.
inline int reference_places(const decimal& x) {
    decimal r = round_to_digits(x, std::min(x.point + 17, 24));
    if (r.digits.empty()) return -1;
    int e = r.point;
    if (e < -1 || e > 15) return -1;
    bool nines = true;
    for (int i = 0; i < 15; ++i)
        nines = nines && r.digit(i) == 9;
    int e_carried = nines && r.digit(15) >= 5 ? e + 1 : e;
    return e_carried >= 0 && e_carried <= 15 ? 15 - e_carried : -1;
}

inline std::string reference_field(double v) {
    if (std::isnan(v) || std::isinf(v)) {
        std::string word = std::isnan(v) ? " NaN" : v > 0 ? " Infinity" : " -Infinity";
        return right_justified(word, word.size());
    }
    if (v == 0) return "  0.000000000000000E+000";
    decimal x = exact_value(v);
    bool negative = std::signbit(v);
    int places = std::fpclassify(v) == FP_SUBNORMAL ? -1 : reference_places(x);
    return places < 0 ? reference_exponent(x, negative) : reference_fixed(x, places, negative);
}

} // namespace double_field_reference
