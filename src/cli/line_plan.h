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
    std::int64_t exact = 0; // x's exact count, in a plan with `exact`
};

// The lines of one chunk, in output order, and the batches they read.
struct line_plan {
    // The pieces' requests (one, unless -w auto gave the series windows of their own).
    std::vector<fit::fit_request> requests;
    std::vector<fit::ring_piece> pieces; // the batches, their points in the store
    fit::piece_store store;
    std::vector<planned_line> lines;
    std::vector<line_column> columns; // y columns per line, line after line
    std::size_t y_columns = 1;
    bool exact = false; // x of time stamps, the lines' exact counts beside (common/time_x.h)
    void clear() {
        requests.clear();
        pieces.clear();
        store.clear();
        lines.clear();
        columns.clear();
    }
    const fit::fit_request& request_of(const fit::ring_piece& p) const {
        return requests[p.request_index];
    }
    // The index of `request` in requests: one of the last few, else added (with -w auto
    // each series has a request of its own, and 10^4 keys must not search 10^4 each).
    std::uint32_t request_index(const fit::fit_request& request) {
        constexpr std::size_t tried = 4;
        for (std::size_t k = requests.size(); k-- > 0 && k + tried >= requests.size();)
            if (requests[k] == request) return static_cast<std::uint32_t>(k);
        requests.push_back(request);
        return static_cast<std::uint32_t>(requests.size() - 1);
    }
    // Piece b as a batch of its own (a copy), for the checks that read one.
    fit::ring_batch batch(std::size_t b) const {
        const fit::ring_piece& p = pieces[b];
        const auto at = static_cast<std::ptrdiff_t>(p.at);
        const auto size = static_cast<std::ptrdiff_t>(p.size);
        fit::ring_batch out{request_of(p),
                            p.plan,
                            p.centres,
                            p.origin,
                            {store.x.begin() + at, store.x.begin() + at + size},
                            {store.y.begin() + at, store.y.begin() + at + size},
                            {}};
        if (p.exact) out.exact.assign(store.exact.begin() + at, store.exact.begin() + at + size);
        out.series_size = p.series_size;
        return out;
    }
    // A batch of its own into the plan as a piece, its points copied to the store.
    void add(const fit::ring_batch& b) {
        fit::ring_piece p{b.plan,           b.centres,    b.origin,
                          store.x.size(),   b.x.size(),   request_index(b.request),
                          !b.exact.empty(), b.series_size};
        store.x.insert(store.x.end(), b.x.begin(), b.x.end());
        store.y.insert(store.y.end(), b.y.begin(), b.y.end());
        if (p.exact) {
            store.exact.resize(p.at);
            store.exact.insert(store.exact.end(), b.exact.begin(), b.exact.end());
        }
        pieces.push_back(p);
    }
};

} // namespace cli
