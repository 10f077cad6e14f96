// The one reader of decimal number texts, in the data files' syntax or the free-form one: the
// usual text converted correctly rounded, where it stands; each syntax only declines what it
// leaves to its own further rules (strict_double.h, number_text.h).
#pragma once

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

// The usual decimal number at the start of `text`: the length of its text, with `value` set
// to the nearest double, or 0, leaving `value` alone, when the text starts otherwise or needs
// its reader's further rules: a word (inf, nan), a value beyond the doubles' range, a plus
// sign before a minus; in free form also a number text of more than 27 characters with more
// than 19 significant digits (more may be written than count). The number text is all of the
// length returned only when the byte after it ends number texts: "1e5.0" gives the length of
// "1e5", and in the data files' syntax "1d5" that of "1".
std::size_t read_plain_decimal(std::string_view text, decimal_syntax syntax, double& value);

// The same from `at` on: where the number text ends, or null.
inline const char* read_plain_decimal(const char* at, const char* end, decimal_syntax syntax,
                                      double& value) {
    const std::size_t length =
        read_plain_decimal({at, static_cast<std::size_t>(end - at)}, syntax, value);
    return length == 0 ? nullptr : at + length;
}

// True, with `value` set, when all of `text` is a usual number text; false, leaving `value`
// alone, otherwise (the whole-text readers then apply their further rules).
inline bool read_whole_decimal(std::string_view text, decimal_syntax syntax, double& value) {
    double converted;
    if (text.empty() || read_plain_decimal(text, syntax, converted) != text.size()) return false;
    value = converted;
    return true;
}

} // namespace number
