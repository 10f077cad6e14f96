// The run's sequence: three questions, the two files, loading, the count line, the slopes.
#include "dialogue/run_driver.h"

#include "dialogue/point_loading.h"
#include "dialogue/run_state.h"
#include "dialogue/slope_output.h"
#include "dialogue/slope_step.h"
#include "textio/connection_table.h"
#include "textio/fixed_line_reader.h"
#include "textio/free_form_reader.h"
#include "textio/record_writer.h"
#include "textio/reports.h"

#include <string_view>

namespace dialogue {

namespace {
std::string_view whole(const name_field& field) {
    return {field.data(), field.size()};
}

void ask(std::string_view prompt) {
    textio::write_free_form(textio::connection_for(textio::console_output), {prompt});
}
} // namespace

void run_dialogue() {
    using namespace textio;
    // The run's one state: static storage makes it all zero as the run starts, and only the
    // steps below are handed it.
    static run_state run;
    ask(" Enter the number of points for diff. (2,4,6..)");
    const target window[] = {run.window_points};
    read_free_form(connection_for(console_input), window, false);

    ask(" Enter INPUT FileName (----.dat)");
    read_fixed_line(connection_for(console_input), run.input_name);
    ask(" Enter OUTPUT FileName (----.dat)");
    read_fixed_line(connection_for(console_input), run.output_name);

    connect_file(input_unit, whole(run.input_name), file_status::old_file);
    connect_file(output_unit, whole(run.output_name), file_status::new_file);
    load_points(run);
    write_free_form(connection_for(console_output),
                    {" Number of points in the input file =", run.point_count});
    release_connection(input_unit);

    derive_window(run);
    compute_slopes(run);
    write_slopes(run);
    release_connection(output_unit);
    stop_run();
}

} // namespace dialogue
