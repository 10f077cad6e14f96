// The free-form value reader: fills a list of integer and double targets from the text of a
// connection, values separated by blanks, commas or line ends.
#pragma once

#include "textio/connection.h"

#include <cstdint>
#include <span>

namespace textio {

struct target {
    enum class kind { integer, real };
    kind type;
    void* ref;

    target(std::int32_t& i) : type(kind::integer), ref(&i) {}
    target(double& d) : type(kind::real), ref(&d) {}
};

inline constexpr int read_complete = 0;
inline constexpr int read_end_of_file = -1;

// Reads the targets in order from the next record on. Returns read_complete (also when a
// slash ends the read early), or read_end_of_file when the data ended and `end_branch` is
// set; every other outcome, and end of file without `end_branch`, ends the run with its
// report.
int read_free_form(connection& c, std::span<const target> targets, bool end_branch);

} // namespace textio
