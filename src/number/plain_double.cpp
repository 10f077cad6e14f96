// The one-pass reader of usual number texts: the digits after a point sixteen at a time in one
// vector where the text allows, else eight at a time as one word, the exponent, then the
// quick exact conversion.
#include "number/plain_double.h"

#include "number/number_text.h"
#include "number/power_ten_table.h"
#include "number/short_decimal.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace number {

namespace {

constexpr std::uint64_t zero_digits = 0x3030303030303030; // "00000000"

// Exponents and fraction lengths beyond this lie far outside the table of powers; such a
// text is left to the full conversion, which keeps their exact effect.
constexpr int exponent_limit = 100000;

// The top bit set in each byte of `chunk` that is no digit, given `values`, the chunk less
// "00000000": a byte below '0' wraps there, one above '9' reaches 0x80 when 0x46 is added.
// A wrap or carry only disturbs the bytes after it, so the first flagged byte is always the
// first non-digit.
std::uint64_t non_digits(std::uint64_t chunk, std::uint64_t values) {
    return ((chunk + 0x4646464646464646) | values) & 0x8080808080808080;
}

// The value of eight digit values (0 to 9, one a byte, the first lowest): joined in pairs,
// then the four pairs in one step of two multiplies, each scaling two pairs 32 bits apart.
std::uint64_t eight_digit_value(std::uint64_t values) {
    values = values * 10 + (values >> 8); // pairs of digits in bytes 0, 2, 4 and 6
    constexpr std::uint64_t pairs = 0x000000FF000000FF;
    constexpr std::uint64_t first_and_third = 100 + (1000000ULL << 32);
    constexpr std::uint64_t second_and_fourth = 1 + (10000ULL << 32);
    return ((values & pairs) * first_and_third + ((values >> 16) & pairs) * second_and_fourth) >>
           32;
}

// The digits from `at` on, up to the first non-digit before `end`, appended to `digits`
// (past 19 digits the value wraps, which the caller tells by their count), one at a time:
// the cheapest way for the few digits before a point.
const char* take_wrapping_digits(const char* at, const char* end, std::uint64_t& digits) {
    for (; at != end; ++at) {
        unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
        if (digit > 9) break;
        digits = digits * 10 + digit;
    }
    return at;
}

// The same eight at a time, for the long runs after a point: whole chunks of digits join
// in one step, and a chunk with a non-digit gives the digits before it. Fewer than eight
// bytes left go one at a time.
const char* take_digit_chunks(const char* at, const char* end, std::uint64_t& digits) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::uint64_t chunk = 0; end - at >= 8; at += 8) {
            std::memcpy(&chunk, at, 8);
            std::uint64_t values = chunk - zero_digits;
            std::uint64_t off = non_digits(chunk, values);
            if (off == 0) {
                digits = digits * 100000000 + eight_digit_value(values);
                continue;
            }
            // The digits before the first non-digit, moved to the top: the zero values
            // shifted in below them are leading zeros.
            int count = std::countr_zero(off) / 8;
            if (count == 0) return at;
            digits = digits * integer_powers_of_ten[count] +
                     eight_digit_value(values << (64 - 8 * count));
            return at + count;
        }
    }
    return take_wrapping_digits(at, end, digits);
}

#if defined(__SSE2__)
// The value of sixteen digit values (0 to 9, one a byte, the first the most significant):
// pairs, then fours, then eights joined by multiply-adds of neighbouring lanes.
std::uint64_t sixteen_digit_value(__m128i values) {
    const __m128i zero = _mm_setzero_si128();
    __m128i pairs = _mm_packs_epi32(
        _mm_madd_epi16(_mm_unpacklo_epi8(values, zero), _mm_set1_epi32(0x0001000A)),
        _mm_madd_epi16(_mm_unpackhi_epi8(values, zero), _mm_set1_epi32(0x0001000A)));
    __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
    __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));
    auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    return (both & 0xFFFFFFFF) * 100000000 + (both >> 32);
}

// Lanes from 16 - count on kept, the ones before cleared: the mask at `count`.
constexpr auto tail_lanes = [] {
    std::array<unsigned char, 32> masks{};
    for (std::size_t i = 16; i < masks.size(); ++i)
        masks[i] = 0xFF;
    return masks;
}();
#endif

// The digits after a point, from `at` on, appended to `digits`. Where sixteen bytes can be
// looked at, one vector compare finds the digits among them: sixteen digits join in one
// step, and fewer are loaded again ending where they end, the bytes before them cleared,
// when the text before reaches back that far. Anything else goes eight at a time.
const char* take_fraction(const char* begin, const char* at, const char* end,
                          std::uint64_t& digits) {
#if defined(__SSE2__)
    if (end - at >= 16) {
        const __m128i zero_text = _mm_set1_epi8('0');
        __m128i values =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), zero_text);
        // A digit's value is at most 9, so nothing is left when 9 is taken off it.
        __m128i over_nine = _mm_subs_epu8(values, _mm_set1_epi8(9));
        auto digit_lanes = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(over_nine, _mm_setzero_si128())));
        int count = std::countr_one(digit_lanes);
        if (count == 16) {
            // Rarely more than a few digits follow.
            digits = digits * integer_powers_of_ten[16] + sixteen_digit_value(values);
            return take_wrapping_digits(at + 16, end, digits);
        }
        if (at + count - begin >= 16) {
            __m128i ending = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + count - 16));
            __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&tail_lanes[count]));
            values = _mm_and_si128(_mm_sub_epi8(ending, zero_text), keep);
            digits = digits * integer_powers_of_ten[count] + sixteen_digit_value(values);
            return at + count;
        }
    }
#endif
    return take_digit_chunks(at, end, digits);
}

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

// The written exponent after the digits: a letter with an optional sign and digits (none
// meaning 0), or a sign and digits. Null for a sign without digits or an exponent beyond
// the limit; `at` itself when no exponent is written.
[[gnu::noinline]] const char* take_written_exponent(const char* at, const char* end,
                                                    int& exponent) {
    bool letter = is_exponent_letter(*at);
    if (letter) ++at;
    bool sign = at != end && is_sign(*at);
    if (!letter && !sign) return at;
    bool negative = sign && *at++ == '-';
    const char* digits_from = at;
    int value = 0;
    for (; at != end && is_digit(*at); ++at) {
        value = value * 10 + (*at - '0');
        if (value > exponent_limit) return nullptr;
    }
    if (sign && at == digits_from) return nullptr;
    exponent = negative ? -value : value;
    return at;
}
const char* take_exponent(const char* at, const char* end, int& exponent) {
    if (at == end || !(is_exponent_letter(*at) || is_sign(*at))) return at;
    return take_written_exponent(at, end, exponent);
}

} // namespace

std::size_t read_plain_double(std::string_view text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* at = begin;
    bool negative = at != end && *at == '-';
    if (at != end && is_sign(*at)) ++at;

    // 1. The digits with at most one point, as one integer (leading zeros add nothing).
    const char* digits_from = at;
    std::uint64_t digits = 0;
    at = take_wrapping_digits(at, end, digits);
    const char* fraction_from = nullptr;
    if (at != end && *at == '.') {
        fraction_from = ++at;
        at = take_fraction(begin, at, end, digits);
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
    at = take_exponent(at, end, written);
    if (at == nullptr || fraction > exponent_limit) return 0;
    int exponent = written - static_cast<int>(fraction);
    if (!short_decimal_to_double(digits, exponent, negative, value)) return 0;
    return static_cast<std::size_t>(at - begin);
}

} // namespace number
