// How the points stand in a data file: the separator and the columns of x and y, settled by
// the first lines (a header line, then the first data line).
#pragma once

#include "cli/input/fields.h"
#include "number/epoch_time.h"
#include "number/time_format.h"

#include <memory>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A column as the user names it: a number from 1, or a name in the header line.
struct column_choice {
    std::size_t number = 0; // 1-based; 0 when `name` is used
    std::string name;
};

// What a missing value (number/missing_value.h) does: its point left out, or the run ended.
enum class missing_rule { skip, error };

// How the fields are read, as the options say.
struct reader_settings {
    std::optional<char> delimiter; // --delimiter: the separator, whatever the lines hold
    bool decimal_comma = false;    // 20,5 is 20.5, and a comma separates nothing
    missing_rule missing = missing_rule::skip;
    std::shared_ptr<const number::time_format> time_format; // --time-format: x's stamps
};

// The settled layout of the data lines.
struct input_layout {
    separator sep = separator::blanks;
    char other = 0;                          // the character of separator::other
    std::size_t x_column = 0;                // 0-based
    std::size_t y_column = 1;                // the first y column
    std::vector<std::size_t> more_y_columns; // the later ones, when -y names several
    std::optional<std::size_t> group_column; // -g: the column of the rows' keys
    std::string group_name;           // its name in the header, or "group" in a file without one
    std::vector<std::string> y_names; // the header's names of y and more_y (none without one)
    bool x_time = false; // x holds time stamps, read as nanoseconds after x_origin (time_x.h)
    number::epoch_time x_origin; // with x_time: the first time stamp of x
    bool x_decided = false;      // x's first value that is not missing was seen: x_time is known
    std::shared_ptr<const number::time_format> x_format; // --time-format: x holds such stamps
    int x_offset = 0; // the zone offset of x's first stamp in x_format, in seconds east of UTC
    bool decimal_comma = false;
    missing_rule missing = missing_rule::skip;
};

// Why the first lines cannot be read as the options ask.
struct layout_problem {
    std::int64_t line;       // the line that shows it (the header, or the first data line)
    std::string message;     // the text after FILE:LINE:
    bool unreadable = false; // the text itself cannot be read (UTF-16), not the options' fault
};

// Takes the first lines of a file one at a time until the layout is settled.
class layout_finder {
  public:
    // `more_y`: the y columns after the first, when -y names several.
    // `y_text`: -y as given, which names one column when it is exactly one name of the
    // header (commas and all: -y 'temp, C').
    layout_finder(column_choice x, column_choice y, std::vector<column_choice> more_y = {},
                  const reader_settings& settings = {},
                  std::optional<column_choice> group = std::nullopt, std::string y_text = {});

    enum class step {
        more,   // the line holds no point: give the next one
        header, // the line is the header: give the next one
        data,   // the layout is settled, and this line is the first data line
        failed, // see problem()
    };

    // `line` without its line end; `number` counts lines from 1.
    step take(std::string_view line, std::int64_t number);

    // The end of the input before any data line: checks the names against the header.
    step finish();

    const input_layout& layout() const { return layout_; }
    bool started() const { return started_; }
    // The start of the input was seen (and its byte-order mark taken off).
    void start() { started_ = true; }
    const layout_problem& problem() const { return problem_; }

    // Until x_decided: whether the line's x, the first that is not missing, holds time stamps
    // (and, if so, the first of them). True once decided.
    bool decide_x(std::string_view line);

  private:
    step settle(std::string_view data_line, std::int64_t number);
    bool resolve(const column_choice& choice, std::size_t& column, std::int64_t number);
    bool resolve_all(std::int64_t number);
    bool resolve_group(std::int64_t number);

    separator separator_in(std::string_view line) const;
    bool chosen_hold_values(std::string_view line) const;
    bool format_holds_separator() const;

    column_choice x_, y_;
    std::string y_text_;
    bool started_ = false;
    bool forced_ = false; // --delimiter chose the separator
    std::vector<column_choice> more_y_;
    std::optional<column_choice> group_;
    bool first_seen_ = false; // a line that holds anything was taken
    std::optional<std::string> header_;
    std::int64_t header_line_ = 0;
    separator header_sep_ = separator::blanks;
    input_layout layout_;
    layout_problem problem_;
};

} // namespace cli
