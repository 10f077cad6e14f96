// The one run state, and the index test of its tables.
#include "tool/run_state.h"

#include "textio/reports.h"

namespace tool {

run_state run;

void check_index(std::int64_t index) {
    if (index < 1 || index > max_points)
        textio::on_processor_exception(platform::exception_kind::array_bounds_exceeded);
}

} // namespace tool
