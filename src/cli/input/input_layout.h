// How the points stand in a data file: the separator and the columns of x and y, settled by
// the first lines (a header line, then the first data line).
#pragma once

#include "cli/input/fields.h"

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

// The settled layout of the data lines.
struct input_layout {
    separator sep = separator::blanks;
    std::size_t x_column = 0;                // 0-based
    std::size_t y_column = 1;                // the first y column
    std::vector<std::size_t> more_y_columns; // the later ones, when -y names several
};

// Why the first lines cannot be read as the options ask.
struct layout_problem {
    std::int64_t line;   // the line that shows it (the header, or the first data line)
    std::string message; // the text after FILE:LINE:
};

// Takes the first lines of a file one at a time until the layout is settled.
class layout_finder {
  public:
    // `more_y`: the y columns after the first, when -y names several.
    layout_finder(column_choice x, column_choice y, std::vector<column_choice> more_y = {});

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
    const layout_problem& problem() const { return problem_; }

  private:
    step settle(std::string_view data_line, std::int64_t number);
    bool resolve(const column_choice& choice, std::size_t& column, std::int64_t number);
    bool resolve_all(std::int64_t number);

    column_choice x_, y_;
    std::vector<column_choice> more_y_;
    bool first_seen_ = false; // a line that holds anything was taken
    std::optional<std::string> header_;
    std::int64_t header_line_ = 0;
    separator header_sep_ = separator::blanks;
    input_layout layout_;
    layout_problem problem_;
};

} // namespace cli
