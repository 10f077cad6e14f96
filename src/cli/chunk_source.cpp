// Reading the chunks and settling their layout; a refused read, or a line too long to hold,
// ends the input with that chunk, its failure reported once the lines before it are written.
#include "cli/chunk_source.h"

#include "cli/run_end.h"
#include "cli/x_units.h"
#include "platform/signals.h"
#include "textio/status_code.h"
#include "textio/system_text.h"

#include <new>

namespace cli {

chunk_source::chunk_source(const options& chosen, const stream_ends& ends, std::size_t read_bytes)
    : chosen_(chosen), ends_(ends), reader_(ends.input_fd, read_bytes),
      finder_(chosen.x, chosen.y.front(), {chosen.y.begin() + 1, chosen.y.end()}, chosen.reading,
              chosen.group, chosen.y_text) {
    reader_.set_delimiter(chosen.reading.delimiter.value_or(0));
}

bool chunk_source::read(source_chunk& s) {
    s.problem.reset();
    s.read_failure.reset();
    s.parse_from = 0;
    s.layout_lines = 0;
    int error = 0;
    try {
        error = reader_.next(s.text, s.last);
    } catch (const std::bad_alloc&) {
        s.read_failure = input_failure{textio::failure::record_too_long,
                                       ends_.input_name + ": a line too long to hold in memory"};
    }
    // A terminal that hangs up fails the read as its SIGHUP comes: the hang-up is what ends
    // the run then, whichever of the two came first.
    if (error == chunk_reader::line_too_long) {
        s.read_failure = input_failure{textio::failure::record_too_long,
                                       ends_.input_name + ": a line longer than 64 MiB"};
        error = 0;
    }
    if (error != 0 && platform::terminal_hung_up(ends_.input_fd))
        on_interrupt(platform::console_event::window_close);
    if (error != 0)
        s.read_failure = input_failure{textio::failure::read_error,
                                       ends_.input_name + ": " + textio::system_text(error)};
    if (s.read_failure) {
        s.text.size = 0;
        s.last = true;
    }
    settle_layout(s);
    return s.last || s.problem;
}

void chunk_source::settle_layout(source_chunk& s) {
    if (!settled_) {
        layout_lines first =
            take_layout_lines(finder_, {s.text.bytes.data(), s.text.size}, layout_lines_, s.last);
        s.parse_from = first.parse_from;
        s.layout_lines = first.lines;
        s.problem = first.problem;
        settled_ = first.settled;
        if (settled_) first_data_line_ = layout_lines_ + first.lines + 1;
        layout_lines_ += first.lines;
    } else if (!finder_.layout().x_decided) {
        look_for_first_x(finder_, {s.text.bytes.data(), s.text.size});
    }
    s.layout = finder_.layout();
    s.style = settled_style(chosen_.style, s.layout.sep, s.layout.x_time, s.layout.x_origin);
    s.style.x_format = s.layout.x_format;
    s.style.x_offset = s.layout.x_offset;
    s.style.estimate_scale = in_x_units(chosen_, s.layout.x_time).estimate_scale;
    if (s.layout.x_decided && !x_checked_ && !s.problem) {
        x_checked_ = true;
        if (std::string why = x_unit_problem(chosen_, s.layout.x_time); !why.empty()) {
            s.problem = layout_problem{first_data_line_, why};
            s.parse_from = s.text.size;
        }
    }
}

void chunk_source::parse(source_chunk& s) {
    std::string_view text(s.text.bytes.data() + s.parse_from, s.text.size - s.parse_from);
    parse_chunk(text, s.layout, s.parsed);
}

} // namespace cli
