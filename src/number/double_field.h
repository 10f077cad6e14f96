// The 24-column text of a double in a free-form record.
#pragma once

#include <cstddef>

namespace number {

inline constexpr std::size_t double_field_width = 24;

// Writes exactly 24 characters to `out` (not terminated): the fixed shape with 15
// significant digits for magnitudes that round to [0.1, 1e15), the exponent shape with 16
// for zero and every other finite value, the word shape for NaN and the infinities.
void double_field(double value, char* out);

} // namespace number
