// The one run state, and the trap of its tables' index test.
#include "tool/run_state.h"

#include "textio/reports.h"

namespace tool {

run_state run;

void bounds_trap() {
    textio::on_processor_exception(platform::exception_kind::array_bounds_exceeded);
}

} // namespace tool
