// The words of data files that stand for a value not measured.
#pragma once

#include <string_view>

namespace number {

// True for an empty field and for NA, N/A, NaN, null and None in any case (the whole text,
// no blanks). Note that strict_double reads nan as a number: a reader that takes missing
// values asks this first.
bool is_missing_value(std::string_view field);

} // namespace number
