// Fuzz target for the row sequencer alone: rows of a few keys, with missing y and gaps, pushed
// in chunks cut anywhere give the same lines in the same order, the same estimates bit for
// bit, as the same rows pushed in one chunk. Each key's lines are those of the whole series
// of its rows, each column fitted alone over the rows where it has a value, cut where those
// step by more than the gap (fit::estimate_series); a row that goes back below its key's last x is
// refused, and only such a row. Without keys and gaps, plain rings up to the chunk of the first
// missing y and a sequencer that adopts them from there give those lines too.
//
// The first byte chooses the window (1 to 4 points each side, or a span of 0.75 to 6), the
// edges, the standard errors and the keys; the second the y columns (1 to 3), the order and
// derivative, and --max-gap (1 or 3). Then each row is a byte (its key, the step of its x,
// and whether a chunk ends after it) and a byte per y column (0xf0 and above: missing).
#include "cli/line_plan.h"
#include "cli/row_sequencer.h"
#include "fit/estimate_series.h"
#include "fit/fit_request.h"
#include "fit/series_ring.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

struct row {
    std::string key;
    double x;
    std::vector<double> ys; // NaN where missing
    bool chunk_ends;
};

// One written line: its key, its x and each column's estimate and error (bits), or none.
struct cell {
    bool present = false;
    std::uint64_t value = 0, error = 0;
    bool operator==(const cell&) const = default;
};
struct line {
    std::string key;
    std::uint64_t x = 0;
    std::vector<cell> cells;
    bool operator==(const line&) const = default;
};

// A double's bits, every NaN one (a window without a fit writes NaN whatever its bits).
std::uint64_t bits(double value) {
    return std::isnan(value) ? 0x7ff8000000000000u : std::bit_cast<std::uint64_t>(value);
}

// The lines of one chunk's plan, each estimate read from the batch it names; each column's
// centre is the line's row (its x).
void write_plan(const cli::line_plan& plan, bool keyed, bool errors, std::vector<line>& out) {
    std::vector<std::vector<double>> values(plan.pieces.size()), error_values(values.size());
    for (std::size_t b = 0; b < plan.pieces.size(); ++b) {
        const fit::ring_batch batch = plan.batch(b);
        const auto size = static_cast<std::size_t>(batch.centres.size());
        values[b].resize(size);
        error_values[b].resize(errors ? size : 0);
        fit::estimate_batch(batch, values[b], error_values[b]);
    }
    check(plan.columns.size() == plan.lines.size() * plan.y_columns);
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        const cli::planned_line& planned = plan.lines[i];
        check((planned.key != nullptr) == keyed);
        line written{keyed ? *planned.key : std::string(), bits(planned.x), {}};
        bool any = false;
        for (std::size_t k = 0; k < plan.y_columns; ++k) {
            const cli::line_column& column = plan.columns[i * plan.y_columns + k];
            cell c;
            if (column.batch >= 0) {
                const auto b = static_cast<std::size_t>(column.batch);
                check(b < plan.pieces.size() && column.offset >= 0 &&
                      column.offset < plan.pieces[b].centres.size());
                const fit::ring_batch batch = plan.batch(b);
                check(batch.centre_x(batch.centres.first + column.offset) == planned.x);
                const auto at = static_cast<std::size_t>(column.offset);
                c = {true, bits(values[b][at]), errors ? bits(error_values[b][at]) : 0};
                any = true;
            }
            written.cells.push_back(c);
        }
        check(any); // a line has an estimate in one of its columns at least
        out.push_back(std::move(written));
    }
}

struct run_result {
    std::vector<line> lines;
    std::size_t taken = 0; // rows taken before the first refused one
};

// The rows through one sequencer, a chunk ending after each row that says so (every row's
// when `cut`, else only at the end), as the pipeline ends its chunks.
run_result sequence(const std::vector<row>& rows, const fit::fit_request& request,
                    std::size_t columns, bool keyed, std::optional<double> max_gap, bool cut) {
    cli::row_sequencer sequencer(request, columns, keyed, max_gap);
    cli::line_plan plan;
    plan.y_columns = columns;
    run_result result;
    bool refused = false;
    for (const row& r : rows) {
        if (!sequencer.push(r.key, r.x, r.ys, plan)) {
            refused = true;
            break;
        }
        ++result.taken;
        check(sequencer.last_x(r.key) == r.x);
        if (cut && r.chunk_ends) {
            sequencer.end_chunk(plan);
            write_plan(plan, keyed, request.errors, result.lines);
            plan.clear();
        }
    }
    if (!refused) sequencer.finish(plan);
    sequencer.end_chunk(plan);
    write_plan(plan, keyed, request.errors, result.lines);
    return result;
}

// The lines of the centres of plain rings' batches: every column has an estimate.
void write_batches(const std::vector<fit::ring_batch>& batches, bool errors,
                   std::vector<line>& out) {
    const std::int64_t count = batches.front().centres.size();
    std::vector<std::vector<double>> values(batches.size()), error_values(batches.size());
    for (std::size_t k = 0; k < batches.size(); ++k) {
        check(batches[k].centres.first == batches.front().centres.first &&
              batches[k].centres.size() == count);
        values[k].resize(static_cast<std::size_t>(count));
        error_values[k].resize(errors ? values[k].size() : 0);
        fit::estimate_batch(batches[k], values[k], error_values[k]);
    }
    for (std::int64_t c = 0; c < count; ++c) {
        const auto at = static_cast<std::size_t>(c);
        const fit::ring_batch& first = batches.front();
        line written{{}, bits(first.centre_x(first.centres.first + c)), {}};
        for (std::size_t k = 0; k < batches.size(); ++k)
            written.cells.push_back(
                {true, bits(values[k][at]), errors ? bits(error_values[k][at]) : 0});
        out.push_back(std::move(written));
    }
}

// As the pipeline runs several y columns without keys and gaps: one plain ring per column
// while no y is missing, the ready centres taken at each chunk's end (not always, as the
// copies' budget may defer them: a row's lowest bit), then the rows from the chunk of the
// first missing y on through a sequencer that adopts the rings. The same lines as rows
// sequenced from the start.
std::vector<line> adopted(const std::vector<row>& rows, const std::vector<std::uint8_t>& heads,
                          const fit::fit_request& request, std::size_t columns) {
    std::vector<line> out;
    std::vector<fit::series_ring> rings(columns, fit::series_ring(request));
    std::size_t from = 0; // the first row of the chunk
    std::optional<double> last_x;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::any_of(rows[i].ys.begin(), rows[i].ys.end(),
                        [](double y) { return std::isnan(y); }))
            break;
        if (!rows[i].chunk_ends && i + 1 < rows.size()) continue;
        for (std::size_t k = 0; k < columns; ++k)
            for (std::size_t j = from; j <= i; ++j)
                check(rings[k].push({&rows[j].x, 1}, {&rows[j].ys[k], 1}) == 1);
        last_x = rows[i].x;
        from = i + 1;
        const bool last = from == rows.size();
        if (last)
            for (fit::series_ring& ring : rings)
                ring.finish();
        if ((heads[i] & 1) != 0 && !last) continue;
        const std::int64_t ready = rings.front().ready();
        if (ready == 0) continue;
        std::vector<fit::ring_batch> batches(columns);
        for (std::size_t k = 0; k < columns; ++k)
            check(rings[k].take(batches[k], ready) == ready);
        write_batches(batches, request.errors, out);
    }
    if (from == rows.size()) return out;
    cli::row_sequencer sequencer(request, columns, false, std::nullopt);
    cli::line_plan plan;
    plan.y_columns = columns;
    if (from > 0) sequencer.adopt(rings, last_x, plan);
    for (std::size_t i = from; i < rows.size(); ++i) {
        check(sequencer.push({}, rows[i].x, rows[i].ys, plan));
        if (rows[i].chunk_ends && i + 1 < rows.size()) {
            sequencer.end_chunk(plan);
            write_plan(plan, false, request.errors, out);
            plan.clear();
        }
    }
    sequencer.finish(plan);
    sequencer.end_chunk(plan);
    write_plan(plan, false, request.errors, out);
    return out;
}

// Each key's lines, in the key's row order: each column's kept points (its missing values
// left out) cut where they step by more than the gap, each piece fitted alone.
std::map<std::string, std::vector<line>> reference(const std::vector<row>& rows,
                                                   const fit::fit_request& request,
                                                   std::size_t columns,
                                                   std::optional<double> max_gap) {
    std::map<std::string, std::vector<row>> by_key;
    for (const row& r : rows)
        by_key[r.key].push_back(r);
    std::map<std::string, std::vector<line>> out;
    for (const auto& [key, key_rows] : by_key) {
        std::vector<line> all(key_rows.size());
        for (std::size_t i = 0; i < key_rows.size(); ++i)
            all[i] = {key, bits(key_rows[i].x), std::vector<cell>(columns)};
        for (std::size_t k = 0; k < columns; ++k) {
            std::vector<std::size_t> kept;
            for (std::size_t i = 0; i < key_rows.size(); ++i)
                if (!std::isnan(key_rows[i].ys[k])) kept.push_back(i);
            for (std::size_t start = 0; start < kept.size();) {
                std::size_t end = start + 1;
                while (end < kept.size() &&
                       !(max_gap && key_rows[kept[end]].x - key_rows[kept[end - 1]].x > *max_gap))
                    ++end;
                std::vector<double> x, y;
                for (std::size_t i = start; i < end; ++i) {
                    x.push_back(key_rows[kept[i]].x);
                    y.push_back(key_rows[kept[i]].ys[k]);
                }
                std::vector<double> value(x.size()), error(request.errors ? x.size() : 0);
                fit::estimate_series(request, x, y, value, error, 1);
                const fit::centre_range estimated = fit::estimated_centres(request, x);
                for (std::int64_t c = estimated.first; c < estimated.last; ++c) {
                    const auto at = static_cast<std::size_t>(c);
                    all[kept[start + at]].cells[k] = {true, bits(value[at]),
                                                      request.errors ? bits(error[at]) : 0};
                }
                start = end;
            }
        }
        std::vector<line>& lines = out[key];
        for (line& l : all)
            if (std::any_of(l.cells.begin(), l.cells.end(),
                            [](const cell& c) { return c.present; }))
                lines.push_back(std::move(l));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 2) return 0;
    constexpr fit::edge_rule edges[] = {fit::edge_rule::none, fit::edge_rule::interp,
                                        fit::edge_rule::shrink, fit::edge_rule::none};
    fit::fit_request request;
    const unsigned window = bytes[0] & 7u;
    if (bytes[0] & 8)
        request.span = 0.75 * (window + 1);
    else
        request.half_width = 1 + window % 4;
    request.edges = edges[bytes[0] >> 4 & 3];
    request.errors = (bytes[0] & 0x40) != 0;
    const bool keyed = (bytes[0] & 0x80) != 0;
    const std::size_t columns = 1 + (bytes[1] & 3u) % 3u;
    request.order = bytes[1] >> 2 & 3;
    request.derivative = std::min(request.order, bytes[1] >> 4 & 3);
    std::optional<double> max_gap;
    if (bytes[1] & 0x40) max_gap = bytes[1] & 0x80 ? 3.0 : 1.0;
    if (fit::validate(request) != fit::request_fault::none) return 0;

    // A step below 0 now and then, so that a key's x goes back.
    constexpr double steps[] = {0, 0.25, 0.5, 1, 1, 1.5, 3.5, -0.5};
    const std::string names[] = {"a", "b,c", "\"d\"", "e f"};
    std::map<std::string, double> last; // each key's x, to know the rows refused
    std::vector<row> rows;
    std::vector<std::uint8_t> heads;
    std::optional<std::size_t> first_refused;
    for (std::size_t at = 2; at + columns < size && rows.size() < 400; at += 1 + columns) {
        const std::uint8_t head = bytes[at];
        heads.push_back(head);
        row r{keyed ? names[head & 3] : std::string(), 0, {}, (head & 0x20) != 0};
        auto [place, added] = last.try_emplace(r.key, 100.0);
        r.x = place->second + steps[head >> 2 & 7];
        if (!added && r.x < place->second)
            first_refused = first_refused.value_or(rows.size());
        else
            place->second = r.x;
        for (std::size_t k = 0; k < columns; ++k) {
            const std::uint8_t y = bytes[at + 1 + k];
            r.ys.push_back(y >= 0xf0 ? std::nan("") : (static_cast<double>(y) - 120) / 8);
        }
        rows.push_back(std::move(r));
    }

    const run_result whole = sequence(rows, request, columns, keyed, max_gap, false);
    const run_result cut = sequence(rows, request, columns, keyed, max_gap, true);
    check(whole.taken == first_refused.value_or(rows.size()));
    check(cut.taken == whole.taken && cut.lines == whole.lines);
    if (first_refused) return 0;
    if (!keyed && !max_gap && columns > 1)
        check(adopted(rows, heads, request, columns) == whole.lines);
    std::map<std::string, std::vector<line>> by_key;
    for (const line& l : whole.lines)
        by_key[l.key].push_back(l);
    std::map<std::string, std::vector<line>> want = reference(rows, request, columns, max_gap);
    std::erase_if(want, [](const auto& entry) { return entry.second.empty(); });
    check(by_key == want);
    return 0;
}
