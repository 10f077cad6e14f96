// The lines of rows read one at a time (several y columns with missing values, -g keys,
// --max-gap pieces), as the row sequencer plans them: the batches a chunk's lines read (the
// pieces of one store of points, so that 10^4 keys' batches a chunk cost no allocation each
// and little room), and for each line its key, its x and where each y column's estimate is,
// or that the column has none there.
#pragma once

#include "fit/series_ring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// Where one y column's estimate of a line is: centre `offset` of the plan's batch `batch`
// (its centres.first + offset), or none (-1): the line's field of that column is empty.
// A batch is one of the plan's pieces.
struct line_column {
    std::int32_t batch = -1;
    std::int64_t offset = 0;
};

struct planned_line {
    const std::string* key; // null without -g; else a text that outlives the plan
    double x;
};

// The lines of one chunk, in output order, and the batches they read.
struct line_plan {
    fit::fit_request request;            // every piece's (the sequencer's one request)
    std::vector<fit::ring_piece> pieces; // the batches, their points in x and y
    std::vector<double> x, y;
    std::vector<planned_line> lines;
    std::vector<line_column> columns; // y columns per line, line after line
    std::size_t y_columns = 1;
    void clear() {
        pieces.clear();
        x.clear();
        y.clear();
        lines.clear();
        columns.clear();
    }
    // Piece b as a batch of its own (a copy), for the checks that read one.
    fit::ring_batch batch(std::size_t b) const {
        const fit::ring_piece& p = pieces[b];
        const auto from = x.begin() + static_cast<std::ptrdiff_t>(p.at);
        const auto to = from + static_cast<std::ptrdiff_t>(p.size);
        const auto y_from = y.begin() + static_cast<std::ptrdiff_t>(p.at);
        return {request, p.plan, p.centres, p.origin, {from, to}, {y_from, y_from + (to - from)}};
    }
    // A batch of its own into the plan as a piece, its points copied to the store.
    void add(const fit::ring_batch& b) {
        request = b.request;
        pieces.push_back({b.plan, b.centres, b.origin, x.size(), b.x.size()});
        x.insert(x.end(), b.x.begin(), b.x.end());
        y.insert(y.end(), b.y.begin(), b.y.end());
    }
};

} // namespace cli
