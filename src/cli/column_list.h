// The y columns of -y: names or numbers separated by commas, and ranges of numbers (2-5).
#pragma once

#include "cli/input/input_layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The most y columns one run takes, so that a range such as 1-99999999999 is a usage error
// rather than a lack of memory.
inline constexpr std::size_t max_y_columns = 4096;

// The columns `text` names, in its order, into `columns`; or the problem's text (without the
// option's name) and `columns` untouched. An item of two whole numbers from 1 joined by `-` is
// a range, anything else that is not a whole number is a name; a name in double quotes may
// hold commas ("temp, C"), a doubled quote standing for a quote.
std::string column_list(std::string_view text, std::vector<column_choice>& columns);

} // namespace cli
