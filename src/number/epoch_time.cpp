// Exact decimal seconds to the nearest double: by the quick conversion of decimal_seconds.h
// when the fraction has at most nine digits, and otherwise as a text by std::from_chars
// (correct for any length).
#include "number/epoch_time.h"

#include "number/decimal_digits.h"
#include "number/decimal_seconds.h"

#include <charconv>
#include <string>

namespace number {

namespace {

// |n|, also for the most negative n.
std::uint64_t magnitude(std::int64_t n) {
    auto bits = static_cast<std::uint64_t>(n);
    return n < 0 ? 0 - bits : bits;
}

// The digits of 10^k - f for the k digits of f, the last of them not zero: each digit's
// complement to 9, and to 10 for the last one (which cannot carry).
void append_complement(std::string& out, std::string_view fraction) {
    for (std::size_t i = 0; i + 1 < fraction.size(); ++i)
        out += static_cast<char>('9' - (fraction[i] - '0'));
    out += static_cast<char>('0' + 10 - (fraction.back() - '0'));
}

// The exact value as a decimal text: a negative instant with a fraction is -(|s| - 1 +
// (1 - 0.f)), its digits those of |s| - 1 and of the complement of f.
double from_text(std::int64_t seconds, std::string_view fraction) {
    bool negative = seconds < 0;
    std::uint64_t whole = magnitude(seconds);
    if (negative && !fraction.empty()) --whole;
    std::string text = negative ? "-" : "";
    text += std::to_string(whole);
    if (!fraction.empty()) {
        text += '.';
        if (negative)
            append_complement(text, fraction);
        else
            text += fraction;
    }
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

double nearest_seconds(std::int64_t seconds, std::string_view fraction) {
    // Trailing zeros add nothing but digits.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    if (fraction.size() <= max_quick_fraction_digits) {
        std::uint64_t f = 0;
        for (char ch : fraction)
            f = f * 10 + static_cast<std::uint64_t>(ch - '0');
        double value = 0;
        if (quick_nearest_seconds(seconds, f, static_cast<int>(fraction.size()), value))
            return value;
    }
    return from_text(seconds, fraction);
}

double to_seconds(epoch_time time) {
    char digits[16];
    write_16_digits(time.nanoseconds, digits);
    return nearest_seconds(time.seconds, std::string_view(digits + 7, 9));
}

} // namespace number
