// The printers of the output lines behind one interface: the header of the names, the lines
// of a row batch, what follows the last line. One printer a format, one file each, chosen by
// the table of make_printer: a new format is one file and one row there.
#pragma once

#include "cli/common/row_batch.h"
#include "cli/output/line_format.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The names of a line's fields after x: the key column's first with -g.
struct line_names {
    std::optional<std::string> key;
    std::vector<std::string> fields; // one per number of a line (column_names.h)
};

class printer {
  public:
    virtual ~printer() = default;
    // The text before the first line, line end included (empty for none); keeps what the
    // lines need of the names. Called once, before any lines.
    virtual std::string begin(const line_names& names, const line_style& style) = 0;
    // The lines of `rows` in a settled style at the front of `out` (grown as needed);
    // returns their length. Called from any thread, for many batches at once.
    virtual std::size_t lines(const row_batch& rows, const line_style& style,
                              std::vector<char>& out) const = 0;
    // The text after the last line: nothing in every format today.
    virtual std::string finish() const { return {}; }
};

// The printer of a settled format (not follow_input).
std::unique_ptr<printer> make_printer(output_format format);

// The printers, one file each (printers.cpp holds their table).
std::unique_ptr<printer> make_fields_printer(output_format format);
std::unique_ptr<printer> make_separated_printer(output_format format); // csv, tsv, semicolons
std::unique_ptr<printer> make_json_printer(output_format format);

} // namespace cli
