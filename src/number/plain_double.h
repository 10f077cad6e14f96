// The usual number text of a data file, checked and converted to a double in one pass.
#pragma once

#include <cstddef>
#include <string_view>

namespace number {

// The quick path of read_double for the number text at the start of `text`: a sign, at most
// 19 significant digits with at most one point, and an optional exponent (a letter with an
// optional sign and digits, or a sign and digits). Returns the length of that text with
// `value` set to what read_double gives for it, or 0, leaving `value` alone, when the text
// starts otherwise or its value needs the full conversion (more digits, a subnormal, an
// overflow, a tie). The number text is all of the length returned only when the byte after
// it ends number texts; a text such as 1e5.0 gives the length of 1e5.
std::size_t read_plain_double(std::string_view text, double& value);

} // namespace number
