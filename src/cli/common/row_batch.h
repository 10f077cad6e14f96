// What the estimation step hands the printers: the lines of one chunk, each its x (with time
// stamps, its exact nanoseconds too: common/time_x.h), its key with -g, and its numbers (each y
// column's estimate, then its standard error when the fit has them), or that a field has none. The
// printers only format it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cli {

struct row_batch {
    std::vector<double> x;                // one per line
    std::vector<std::int64_t> stamps;     // with time stamps, x's exact count; else none
    std::vector<const std::string*> keys; // one per line with -g keys; none without
    std::size_t fields = 0;               // numbers per line
    // Field f of line i at f * lines() + i: a column's numbers side by side, as the fit
    // writes them.
    std::vector<double> values;
    std::vector<char> present;  // laid out as values: whether the field has one; none: all
    std::int64_t unsettled = 0; // robust windows that did not settle

    std::size_t lines() const { return x.size(); }
    const std::int64_t* stamp(std::size_t line) const {
        return stamps.empty() ? nullptr : &stamps[line];
    }
    double value(std::size_t line, std::size_t field) const {
        return values[field * x.size() + line];
    }
    bool has(std::size_t line, std::size_t field) const {
        return present.empty() || present[field * x.size() + line] != 0;
    }
};

} // namespace cli
