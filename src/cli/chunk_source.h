// The chunk source: the input read in chunks, its layout settled on the first lines (the
// header, the columns, x's kind), and each chunk parsed into points. The seam where another
// input format would feed the run: what comes out is a parsed chunk and its layout.
#pragma once

#include "cli/input/chunk_parser.h"
#include "cli/input/chunk_reader.h"
#include "cli/input/input_messages.h"
#include "cli/input/layout_lines.h"
#include "cli/options.h"
#include "cli/output/line_format.h"
#include "cli/stream_ends.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace cli {

// One chunk as the source gives it: its text, where its data lines start, its layout, and
// once parsed its points.
struct source_chunk {
    chunk_text text;
    bool last = false;                         // the input ends with this chunk
    std::optional<input_failure> read_failure; // the read of this chunk was refused
    input_layout layout;                       // settled before the parse
    std::size_t parse_from = 0;                // the first byte after the lines the layout took
    std::int64_t layout_lines = 0;             // lines before parse_from
    std::optional<layout_problem> problem;
    line_style style; // settled by the layout
    parsed_chunk parsed;
};

class chunk_source {
  public:
    // `chosen` and `ends` outlive the source.
    chunk_source(const options& chosen, const stream_ends& ends, std::size_t read_bytes);

    // Reads the next chunk into `chunk` and settles its layout; true when no chunk comes
    // after it (the input's end, a refused read, a bad header). On the reading thread.
    bool read(source_chunk& chunk);

    // The chunk's points; on any thread, chunks in any order.
    static void parse(source_chunk& chunk);

  private:
    void settle_layout(source_chunk& chunk);

    const options& chosen_;
    const stream_ends& ends_;
    chunk_reader reader_;
    layout_finder finder_;
    bool settled_ = false;          // the layout is known
    std::int64_t layout_lines_ = 0; // lines the layout finder took
    bool x_checked_ = false;        // --per and --x-unit checked against the first x
    std::int64_t first_data_line_ = 0;
};

} // namespace cli
