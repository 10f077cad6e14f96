// Slope file output: one free-form record of two doubles per fitted centre.
#include "dialogue/slope_output.h"

#include "dialogue/run_state.h"
#include "dialogue/slope_step.h"
#include "textio/connection_table.h"
#include "textio/record_writer.h"

namespace dialogue {

void write_slopes(const run_state& run) {
    if (run.half_width < 0) return; // nothing was fitted
    textio::connection& output = textio::connection_for(textio::output_unit);
    // The run state does not change while the lines are written: the last centre is worked
    // out once, and the two items of a line are filled in place for each line.
    const std::int64_t last = last_centre(run);
    textio::item line[] = {0.0, 0.0};
    for (std::int64_t c = first_centre(run); c <= last; ++c) {
        line[0].real = run.x_table.at(c);
        line[1].real = run.slope_table.at(c);
        textio::write_free_form(output, line);
    }
}

} // namespace dialogue
