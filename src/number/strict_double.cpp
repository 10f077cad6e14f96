// Strict number texts: the one decimal reader (decimal_reader.h) takes the usual text whole in
// the data files' syntax; the rest goes to std::from_chars, which reads exactly the decimal
// syntax asked for (sign, digits with a point, e or E exponent), and the words it also takes
// and the values beyond the range are checked here. std::from_chars was measured faster than
// fast_float on data texts (bench/README.md, "The strict numbers"). It refuses a value beyond
// the range without saying which end; fast_float, which gives the infinity or the zero, tells
// them apart.
#include "number/strict_double.h"

#include "number/decimal_reader.h"

#include <charconv>
#include <cmath>
#include <fast_float/fast_float.h>

namespace number {

namespace {

// Case-insensitive equality with a lower-case word.
bool is_word(const char* at, const char* end, std::string_view lower) {
    if (static_cast<std::size_t>(end - at) != lower.size()) return false;
    for (char ch : lower)
        if ((*at++ | 0x20) != ch) return false;
    return true;
}

} // namespace

strict_outcome strict_double(std::string_view text, double& value) {
    if (read_whole_decimal(text, decimal_syntax::data, value)) return strict_outcome::ok;
    const char* at = text.data();
    const char* end = at + text.size();
    // fast_float takes a minus sign only; a plus sign is ours, and must not come before one.
    if (at != end && *at == '+') {
        ++at;
        if (at != end && *at == '-') return strict_outcome::not_a_number;
    }
    double converted = 0;
    auto [stop, ec] = std::from_chars(at, end, converted);
    if (stop != end || (ec != std::errc{} && ec != std::errc::result_out_of_range))
        return strict_outcome::not_a_number;
    if (ec == std::errc::result_out_of_range) fast_float::from_chars(at, end, converted);
    if (!std::isfinite(converted)) {
        const char* word = at + (*at == '-');
        // fast_float also takes nan(chars); and a finite text beyond the range gives an infinity.
        if (std::isnan(converted) && !is_word(word, end, "nan"))
            return strict_outcome::not_a_number;
        if (std::isinf(converted) && !is_word(word, end, "inf") && !is_word(word, end, "infinity"))
            return strict_outcome::out_of_range;
    }
    value = converted;
    return strict_outcome::ok;
}

} // namespace number
