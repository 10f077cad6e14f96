// Strict number texts of files written with a decimal comma (20,5 for 20.5).
#pragma once

#include "number/strict_double.h"

#include <string_view>

namespace number {

// strict_double with a comma in place of the point: `20,5`, `-,5`, `1,5e3`, `12`, `inf`. A
// point anywhere is refused (in such files it groups thousands: `1.234,5` is no number,
// rather than a wrong one), and so are two commas. `value` is set only for `ok`.
strict_outcome strict_double_decimal_comma(std::string_view text, double& value);

} // namespace number
