// The one-pass reader of usual number texts: digits taken eight at a time as one word, the
// exponent, then the quick exact conversion.
#include "textio/plain_double.h"

#include "textio/number_text.h"
#include "textio/short_decimal.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace textio {

namespace {

bool is_digit(char ch) {
    return ch >= '0' && ch <= '9';
}
bool is_sign(char ch) {
    return ch == '+' || ch == '-';
}

constexpr std::uint64_t zero_digits = 0x3030303030303030; // "00000000"
constexpr std::uint64_t high_nibbles = 0xF0F0F0F0F0F0F0F0;
constexpr std::array<std::uint64_t, 9> powers_of_ten = {1,      10,      100,      1000,     10000,
                                                        100000, 1000000, 10000000, 100000000};

// Exponents and fraction lengths beyond this lie far outside the table of powers; such a
// text is left to the full conversion, which keeps their exact effect.
constexpr int exponent_limit = 100000;

// The bytes of [begin, end) being read.
struct byte_run {
    const char* begin;
    const char* end;

    // The eight bytes from `at` as a little-endian word, those past `end` zero (no digit);
    // a short rest is taken from the last eight bytes, so nothing outside the run is read.
    // False when the run is too short for that, or on a big-endian machine.
    bool chunk_at(const char* at, std::uint64_t& chunk) const {
        if constexpr (std::endian::native != std::endian::little) return false;
        std::ptrdiff_t rest = end - at;
        if (rest >= 8) {
            std::memcpy(&chunk, at, 8);
            return true;
        }
        if (rest == 0 || end - begin < 8) return false;
        std::memcpy(&chunk, end - 8, 8);
        chunk >>= 8 * (8 - rest);
        return true;
    }
};

// How many bytes of the chunk, from its first, are digits. A byte outside '0' to '9' has a
// high nibble other than 3, or gets one when 6 is added; the carry of a byte above 0xF9
// only reaches bytes after it, which are not counted.
int leading_digits(std::uint64_t chunk) {
    std::uint64_t off = ((chunk & high_nibbles) ^ zero_digits) |
                        (((chunk + 0x0606060606060606) & high_nibbles) ^ zero_digits);
    return std::countr_zero(off) / 8;
}

// The value of the first `count` (1 to 8) digits of the chunk. The other bytes become
// leading zeros; then the digits are joined in pairs, and the four pairs in one step of two
// multiplies, each scaling two pairs held 32 bits apart.
std::uint64_t digits_value(std::uint64_t chunk, int count) {
    if (count < 8) chunk = chunk << (64 - 8 * count) | zero_digits >> (8 * count);
    chunk -= zero_digits;
    chunk = chunk * 10 + (chunk >> 8); // pairs of digits in bytes 0, 2, 4 and 6
    constexpr std::uint64_t pairs = 0x000000FF000000FF;
    constexpr std::uint64_t first_and_third = 100 + (1000000ULL << 32);
    constexpr std::uint64_t second_and_fourth = 1 + (10000ULL << 32);
    return ((chunk & pairs) * first_and_third + ((chunk >> 16) & pairs) * second_and_fourth) >> 32;
}

// The digits from `at` on appended to `digits`; past 19 digits the value wraps, which the
// caller tells by their count. Returns the end of the digits.
const char* append_digits(const byte_run& run, const char* at, std::uint64_t& digits) {
    std::uint64_t chunk;
    while (run.chunk_at(at, chunk)) {
        int count = leading_digits(chunk);
        if (count == 0) return at;
        digits = digits * powers_of_ten[count] + digits_value(chunk, count);
        at += count;
        // A full chunk may end just before a non-digit: one byte tells, not another chunk.
        if (count < 8 || at == run.end || !is_digit(*at)) return at;
    }
    for (; at != run.end && is_digit(*at); ++at)
        digits = digits * 10 + static_cast<unsigned>(*at - '0');
    return at;
}

// The digits of [at, end) after the leading zeros (and the point among them).
std::ptrdiff_t significant_count(const char* at, const char* end) {
    std::ptrdiff_t count = end - at;
    for (; at != end && (*at == '0' || *at == '.'); ++at)
        if (*at == '0') --count;
    return count;
}

// The written exponent after the digits: a letter with an optional sign and digits (none
// meaning 0), or a sign and digits. Null for a sign without digits or an exponent beyond
// the limit; `at` itself when no exponent is written.
const char* take_exponent(const byte_run& run, const char* at, int& exponent) {
    if (at == run.end) return at;
    bool letter = is_exponent_letter(*at);
    if (letter) ++at;
    bool sign = at != run.end && is_sign(*at);
    if (!letter && !sign) return at;
    bool negative = sign && *at++ == '-';
    const char* digits_from = at;
    int value = 0;
    for (; at != run.end && is_digit(*at); ++at) {
        value = value * 10 + (*at - '0');
        if (value > exponent_limit) return nullptr;
    }
    if (sign && at == digits_from) return nullptr;
    exponent = negative ? -value : value;
    return at;
}

} // namespace

std::size_t read_plain_double(std::string_view text, double& value) {
    byte_run run{text.data(), text.data() + text.size()};
    const char* at = run.begin;
    bool negative = at != run.end && *at == '-';
    if (at != run.end && is_sign(*at)) ++at;

    // 1. The digits with at most one point, as one integer (leading zeros add nothing).
    const char* digits_from = at;
    const char* fraction_from = nullptr;
    std::uint64_t digits = 0;
    for (;;) {
        at = append_digits(run, at, digits);
        if (fraction_from != nullptr || at == run.end || *at != '.') break;
        fraction_from = ++at;
    }
    std::ptrdiff_t fraction = fraction_from == nullptr ? 0 : at - fraction_from;
    std::ptrdiff_t count = at - digits_from - (fraction_from != nullptr);
    if (count == 0) return 0;
    if (count > short_decimal_digits && significant_count(digits_from, at) > short_decimal_digits)
        return 0;

    // 2. The exponent, and the power of ten that places the integer.
    int written = 0;
    at = take_exponent(run, at, written);
    if (at == nullptr || fraction > exponent_limit) return 0;
    int exponent = written - static_cast<int>(fraction);
    if (!short_decimal_to_double(digits, exponent, negative, value)) return 0;
    return static_cast<std::size_t>(at - run.begin);
}

} // namespace textio
