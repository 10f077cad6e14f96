// Fitting a chunk's batches: each y column's estimate and its standard error side by side in
// the row batch, in the fields of the line they belong to.
#include "cli/estimate_rows.h"

#include <span>

namespace cli {

namespace {

// The fields of each line: a column's estimate, then its standard error when the fit has them.
std::size_t fields_per_column(const std::vector<fit::ring_batch>& batches) {
    // The first batch's request speaks for the others, so the batches must agree on whether they
    // carry errors; with no batch the answer is 1.
    return !batches.empty() && batches[0].request.errors ? 2 : 1;
}

std::size_t fields_per_column(const line_plan& plan) {
    return !plan.requests.empty() && plan.requests[0].errors ? 2 : 1;
}

// Readies a reused row batch for `lines` lines. Clearing and resizing keep the vectors' memory
// from chunk to chunk, but `values` may still hold an earlier chunk's numbers, so a field not
// written afterwards must be marked absent.
void start(row_batch& rows, std::size_t lines, std::size_t fields) {
    rows.unsettled = 0;
    rows.fields = fields;
    rows.x.resize(lines);
    rows.stamps.clear();
    rows.keys.clear();
    rows.present.clear();
    rows.values.resize(lines * fields);
}

} // namespace

// Fits straight into `rows.values` without a copy, since column k's estimates and then its errors
// are each one run of n numbers there. With 2 columns, errors and n = 5, column 1's estimates
// start at 10 and its errors at 15.
void estimate_rings(const std::vector<fit::ring_batch>& batches, row_batch& rows,
                    unsigned fit_threads) {
    const std::size_t n = batches.empty() ? 0 : static_cast<std::size_t>(batches[0].centres.size());
    const std::size_t per = fields_per_column(batches);
    start(rows, n, n == 0 ? 0 : batches.size() * per);
    if (n == 0) return;
    for (std::size_t k = 0; k < batches.size(); ++k) {
        std::span<double> value(rows.values.data() + k * per * n, n);
        // Left empty when the fit has no standard errors.
        std::span<double> error;
        if (per == 2) error = {rows.values.data() + (k * per + 1) * n, n};
        rows.unsettled += fit::estimate_batch(batches[k], value, error, fit_threads);
    }
    const fit::ring_batch& first = batches[0];
    for (std::size_t i = 0; i < n; ++i)
        rows.x[i] = first.centre_x(first.centres.first + static_cast<std::int64_t>(i));
    if (!first.exact.empty()) {
        rows.stamps.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            rows.stamps[i] = first.centre_exact(first.centres.first + static_cast<std::int64_t>(i));
    }
}

// Fits the pieces into scratch first, because a line's columns may come from different pieces at
// different offsets, then gathers each line's fields from there.
void estimate_plan(const line_plan& plan, row_batch& rows, estimate_scratch& scratch,
                   unsigned fit_threads) {
    const std::size_t per = fields_per_column(plan);
    const std::size_t lines = plan.lines.size();
    start(rows, lines, plan.y_columns * per);
    if (lines == 0) return;
    scratch.starts.clear();
    std::size_t total = 0;
    for (const fit::ring_piece& piece : plan.pieces) {
        // A running sum: pieces of 3, 2 and 4 centres start at 0, 3 and 5, with a total of 9.
        scratch.starts.push_back(total);
        total += static_cast<std::size_t>(piece.centres.size());
    }
    // Sized before the fits, as the spans below point into these vectors and a later resize could
    // move them.
    scratch.values.resize(total);
    scratch.errors.resize(per == 2 ? total : 0);
    for (std::size_t b = 0; b < plan.pieces.size(); ++b) {
        const auto n = static_cast<std::size_t>(plan.pieces[b].centres.size());
        std::span<double> value(scratch.values.data() + scratch.starts[b], n);
        std::span<double> error;
        if (per == 2) error = {scratch.errors.data() + scratch.starts[b], n};
        rows.unsettled += fit::estimate_piece(plan.request_of(plan.pieces[b]), plan.pieces[b],
                                              plan.store, value, error, fit_threads);
    }
    // Every field starts absent; the loop marks those that a piece gave.
    rows.present.assign(lines * rows.fields, 0);
    // The first line decides for the whole plan. Only pointers are copied, so the key strings must
    // outlive the row batch's use.
    if (plan.lines[0].key != nullptr) rows.keys.resize(lines);
    if (plan.exact) rows.stamps.resize(lines);
    for (std::size_t i = 0; i < lines; ++i) {
        rows.x[i] = plan.lines[i].x;
        if (plan.exact) rows.stamps[i] = plan.lines[i].exact;
        if (!rows.keys.empty()) rows.keys[i] = plan.lines[i].key;
        for (std::size_t k = 0; k < plan.y_columns; ++k) {
            const line_column& column = plan.columns[i * plan.y_columns + k];
            // A negative batch means no estimate for this column on this line: the field stays
            // absent and its stale value must not be read.
            if (column.batch < 0) continue;
            const std::size_t at = scratch.starts[static_cast<std::size_t>(column.batch)] +
                                   static_cast<std::size_t>(column.offset);
            const std::size_t f = k * per;
            rows.present[f * lines + i] = 1;
            rows.values[f * lines + i] = scratch.values[at];
            if (per == 2) {
                rows.present[(f + 1) * lines + i] = 1;
                rows.values[(f + 1) * lines + i] = scratch.errors[at];
            }
        }
    }
}

} // namespace cli
