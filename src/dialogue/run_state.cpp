// The window of a run, and the trap of the tables' index test.
#include "dialogue/run_state.h"

#include "textio/reports.h"

namespace dialogue {

void derive_window(run_state& run) {
    run.half_width = run.window_points / 2;      // truncated toward zero
    run.window_divisor = 2 * run.half_width + 1; // the number of entries in a window
}

void bounds_trap() {
    textio::on_processor_exception(platform::exception_kind::array_bounds_exceeded);
}

} // namespace dialogue
