// The shortest decimal text that reads back as the same double, laid out for data files: in
// plain decimal from 1e-5 up to (not including) 1e16, in exponent form otherwise.
#pragma once

#include <cstddef>

namespace number {

// The room write_shortest_double needs at `out`: the longest text, "-2.2250738585072014e-308"
// or "-0.0000" and 17 digits. It stores whole words, which may change bytes after a shorter
// text's end, but never past shortest_double_bytes from `out`.
inline constexpr std::size_t shortest_double_bytes = 24;

// Writes `value` at `out` (the caller keeps shortest_double_bytes there, not terminated) and
// returns the end of the text. The digits are the fewest that read back as `value`
// (std::to_chars's); a magnitude from 1e-5 up to 1e16 is written without an exponent, an
// integral one without a point ("1700000000", "0.00015", "-0"), others as std::to_chars
// writes them ("1e+16", "1.5e-06"). NaN is "nan" whatever its sign bit; the infinities "inf"
// and "-inf".
char* write_shortest_double(char* out, double value);

} // namespace number
