// Point loading: one free-form read of two doubles per pair, the end of the file as the
// normal end of the data.
#include "dialogue/point_loading.h"

#include "dialogue/run_state.h"
#include "textio/connection_table.h"
#include "textio/free_form_reader.h"

namespace dialogue {

void load_points(run_state& run) {
    textio::connection& input = textio::connection_for(textio::input_unit);
    std::int32_t i = 1;
    for (int n = 0; n < max_points; ++n) {
        // The x entry is tested and taken first, so an incomplete last pair keeps its x.
        double& x = run.x_table.at(i);
        double& y = run.y_table.at(i);
        const textio::target pair[] = {x, y};
        if (textio::read_free_form(input, pair, true) == textio::read_end_of_file) break;
        ++i;
    }
    run.point_count = i - 1;
}

} // namespace dialogue
