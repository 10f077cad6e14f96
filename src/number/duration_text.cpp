// Durations: the letters at the end name the unit, the text before them is the number.
#include "number/duration_text.h"

#include "number/strict_double.h"

#include <charconv>
#include <cmath>
#include <string>

namespace number {

namespace {

bool is_letter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// A unit with per_second of 1 is a whole number of seconds and multiplies. A shorter one divides
// by its count per second, because a factor such as 0.001 has no exact double: 1500 at 1000 per
// second gives exactly 1.5.
double in_seconds(double value, const time_unit_word& unit) {
    return unit.per_second == 1 ? value * unit.seconds_times : value / unit.per_second;
}

} // namespace

const time_unit_word* find_time_unit(std::string_view word) {
    for (const time_unit_word& row : time_unit_words)
        if (row.word == word) return &row;
    return nullptr;
}

std::string_view text_of(duration_outcome outcome) {
    for (const duration_outcome_text& row : duration_outcome_texts)
        if (row.outcome == outcome) return row.text;
    return {};
}

duration_outcome read_duration(std::string_view text, double& seconds) {
    std::size_t unit_at = text.size();
    // Scanning back from the end keeps an exponent letter in the number: "1e3ms" stops at the 3
    // and splits into "1e3" and "ms".
    while (unit_at > 0 && is_letter(text[unit_at - 1]))
        --unit_at;
    std::string_view number = text.substr(0, unit_at);
    std::string_view word = text.substr(unit_at);
    // The words inf, infinity and nan are all letters: no number before them.
    if (number.empty()) return duration_outcome::not_a_duration;
    double value = 0;
    strict_outcome read = strict_double(number, value);
    if (read == strict_outcome::not_a_number) return duration_outcome::not_a_duration;
    const time_unit_word* unit = find_time_unit(word.empty() ? "s" : word);
    // Checked before the range, so an oversized number with an unknown unit reports the unit.
    if (unit == nullptr) return duration_outcome::unknown_unit;
    if (read == strict_outcome::out_of_range) return duration_outcome::not_finite;
    double converted = in_seconds(value, *unit);
    // A finite number can still overflow when multiplied by a long unit; `seconds` is then left
    // unchanged.
    if (!std::isfinite(converted)) return duration_outcome::not_finite;
    seconds = converted;
    return duration_outcome::ok;
}

// Calls read_duration first for its checks, so the unit lookup below cannot return null. The
// number is then converted again from its text, rather than scaling the already rounded seconds by
// 1e9.
duration_outcome read_duration_nanoseconds(std::string_view text, double& nanoseconds) {
    double seconds = 0;
    duration_outcome outcome = read_duration(text, seconds);
    if (outcome != duration_outcome::ok) return outcome;
    std::size_t unit_at = text.size();
    while (unit_at > 0 && is_letter(text[unit_at - 1]))
        --unit_at;
    const time_unit_word& unit =
        *find_time_unit(unit_at == text.size() ? "s" : text.substr(unit_at));
    // The unit in nanoseconds as a power of ten (moved into the number's exponent) and a factor.
    int shift = 9;
    // Each factor of ten in per_second takes one from the exponent: 1000 per second leaves 6.
    for (std::uint32_t per = unit.per_second; per > 1; per /= 10)
        --shift;
    std::string_view number = text.substr(0, unit_at);
    std::size_t e = number.find_first_of("eE");
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
        // std::from_chars accepts a minus sign but no plus, so a plus is stepped over.
        const char* from = number.data() + e + 1 + (number[e + 1] == '+');
        // An exponent beyond 64 bits: read_duration gave zero or refused it as not finite.
        if (std::from_chars(from, number.data() + number.size(), exponent).ec != std::errc{}) {
            nanoseconds = seconds * 1e9;
            return duration_outcome::ok;
        }
    }
    // With no exponent, `e` is npos and substr takes the whole number: "1.5" with shift 6 becomes
    // "1.5e6".
    std::string moved = std::string(number.substr(0, e)) + "e" + std::to_string(exponent + shift);
    double value = 0;
    // Seconds that fit a double may not fit as nanoseconds: 1e305 s would be 1e314.
    if (strict_double(moved, value) != strict_outcome::ok) return duration_outcome::not_finite;
    double product = value * unit.seconds_times;
    if (!std::isfinite(product)) return duration_outcome::not_finite;
    nanoseconds = product;
    return duration_outcome::ok;
}

bool read_per_unit(std::string_view word, double& seconds) {
    const time_unit_word* unit = find_time_unit(word);
    // Units not marked `per` are refused like unknown words, leaving `seconds` unchanged.
    if (unit == nullptr || !unit->per) return false;
    seconds = in_seconds(1, *unit);
    return true;
}

} // namespace number
