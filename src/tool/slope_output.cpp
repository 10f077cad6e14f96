// Slope file output: one free-form record of two doubles per fitted centre.
#include "tool/slope_output.h"

#include "textio/connection_table.h"
#include "textio/record_writer.h"
#include "tool/run_state.h"
#include "tool/slope_kernel.h"

namespace tool {

void write_slopes() {
    if (run.half_width < 0) return; // nothing was fitted
    textio::connection& output = textio::connection_for(textio::output_unit);
    for (std::int64_t c = first_centre(); c <= last_centre(); ++c)
        textio::write_free_form(output, {run.x_table.at(c), run.slope_table.at(c)});
}

} // namespace tool
