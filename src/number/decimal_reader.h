// The one reader of decimal number texts: std::from_chars converts every usual text, correctly
// rounded, in every syntax; each syntax only declines what it leaves to its own further rules.
// Inline, for the loops of the line readers (bench/README.md, "One decimal reader").
#pragma once

#include "number/number_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace number {

enum class decimal_syntax : std::uint8_t {
    // The data files' (number/strict_double.h): a sign, digits with at most one point, an
    // exponent of `e` or `E` with an optional sign and digits.
    data,
    // The free-form reader's (number/number_text.h, read_double): the exponent letters D d Q q
    // too, a letter alone meaning 0, an exponent of a sign and digits alone, and only the
    // first 27 significant digits counted.
    free_form,
};

// The usual decimal number from `at` on: where it ends, with `value` set to the nearest double,
// or null, leaving `value` alone, when the text starts otherwise or needs its reader's further
// rules: a word (inf, nan), a value beyond the doubles' range, a plus sign before a minus; in
// free form also an exponent that std::from_chars does not take (another letter, a letter
// alone, a sign alone) and a number text of more than 27 characters (it may hold more
// significant digits than count). The number text ends there only when the byte there ends
// number texts: "1e5.0" ends after "1e5".
[[gnu::always_inline]] inline const char* read_plain_decimal(const char* at, const char* end,
                                                             decimal_syntax syntax, double& value) {
    double converted;
    std::from_chars_result read = std::from_chars(at, end, converted);
    // std::from_chars takes a minus sign only: a plus sign, which must not come before one, is
    // looked at only when it has refused the text, so that the usual text pays nothing for it.
    if (read.ec == std::errc::invalid_argument && at != end && *at == '+' && ++at != end &&
        *at != '-')
        read = std::from_chars(at, end, converted);
    if (read.ec != std::errc{} || !std::isfinite(converted)) return nullptr;
    if (syntax == decimal_syntax::free_form &&
        ((read.ptr != end && (is_exponent_letter(*read.ptr) || is_sign(*read.ptr))) ||
         read.ptr - at > static_cast<std::ptrdiff_t>(significant_digits)))
        return nullptr;
    value = converted;
    return read.ptr;
}

// The same at the start of `text`: the length of the number text, or 0.
[[gnu::always_inline]] inline std::size_t read_plain_decimal(std::string_view text,
                                                             decimal_syntax syntax, double& value) {
    const char* stop = read_plain_decimal(text.data(), text.data() + text.size(), syntax, value);
    return stop == nullptr ? 0 : static_cast<std::size_t>(stop - text.data());
}

// True, with `value` set, when all of `text` is a usual number text; false, leaving `value`
// alone, otherwise (the whole-text readers then apply their further rules).
[[gnu::always_inline]] inline bool read_whole_decimal(std::string_view text, decimal_syntax syntax,
                                                      double& value) {
    const char* end = text.data() + text.size();
    double converted;
    const char* stop = read_plain_decimal(text.data(), end, syntax, converted);
    if (stop == nullptr || stop != end) return false;
    value = converted;
    return true;
}

} // namespace number
