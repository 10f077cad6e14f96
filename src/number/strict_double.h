// Strict number texts of data files: decimal numbers and the words inf, infinity and nan,
// checked and converted to the nearest double.
#pragma once

#include <string_view>

namespace number {

enum class strict_outcome {
    ok,
    not_a_number, // the text breaks the syntax below
    out_of_range, // well formed, but beyond the largest double
};

// The whole of `text` must be: an optional sign; digits with at most one point, at least one
// digit; an optional exponent, `e` or `E` with an optional sign and at least one digit; or an
// optional sign and `inf`, `infinity` or `nan` in any case. Nothing else: no blanks, no other
// exponent letters, no hexadecimal. The value is correctly rounded to nearest, ties to even;
// a value too small for a double gives a subnormal or a zero of its sign. `value` is set only
// for `ok`.
strict_outcome strict_double(std::string_view text, double& value);

} // namespace number
