// The lines of the slope file.
#pragma once

namespace tool {

// Writes one line per fitted window on the output connection: x_table(c) and
// slope_table(c), centres in ascending order.
void write_slopes();

} // namespace tool
