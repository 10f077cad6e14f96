// The sequencer: the parsed chunks in input order into the series, and the centres that are
// ready taken out of them, for the estimation step. One interface over two ways: a run starts
// on the rings (one fit::series_ring per y column, every y column the same points) and hands
// over to the row sequencer (row_sequencer.h: rings per key, column and piece, the lines
// planned row by row) at -g, at the first missing y of several columns or at the first gap of
// --max-gap; the rows adopt the rings' points, so the lines are the same either way.
#pragma once

#include "cli/chunk_source.h"
#include "cli/line_plan.h"
#include "cli/options.h"
#include "cli/row_sequencer.h"
#include "cli/series_windows.h"
#include "fit/series_ring.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// A chunk from the source, then what its sequencing made of it.
struct sequenced_chunk : source_chunk {
    std::optional<input_failure> failure; // the input ends at this chunk's fault
    std::vector<fit::ring_batch> batches; // the centres taken, one batch per y column, or none
    std::int64_t copied_points = 0;       // the points the batches (or the plan's) hold, exact x
                                          // counted as half a point each
    bool by_rows = false;                 // the lines of `plan` instead of the batches
    line_plan plan;
};

class chunk_sequencer {
  public:
    // `chosen`, `input_name` and `copied_in_flight` (the points of the batches taken and not
    // yet written, which the sequencer adds to and the writer takes from) outlive it; so
    // does `windows`, each series' own window (null: chosen.fit's for all).
    chunk_sequencer(const options& chosen, const std::string& input_name,
                    std::atomic<std::int64_t>& copied_in_flight,
                    const series_windows* windows = nullptr);

    // The next chunk in input order, parsed: its fault found (a refused read, a bad layout,
    // x going back, a bad line), its points into the series, and the centres ready taken.
    // One thread at a time, the chunks in order.
    void sequence(sequenced_chunk& s);

    // The points sequenced so far.
    std::int64_t points() const { return points_; }

  private:
    void find_fault(sequenced_chunk& s);
    void push_to_rings(sequenced_chunk& s);
    bool goes_back_at_start(const sequenced_chunk& s) const;
    std::optional<double> last_before() const;
    bool has_gap(const sequenced_chunk& s) const;
    static void without_missing_y(parsed_chunk& parsed);
    void apply_x_units(const input_layout& layout);
    void start_rows();
    void sequence_rows(sequenced_chunk& s);
    void take_rows(sequenced_chunk& s);
    void push_points(sequenced_chunk& s);
    std::int64_t line_of_point(const sequenced_chunk& s, std::size_t k) const;
    input_failure x_back_failure(const input_layout& layout, std::int64_t line, double x,
                                 const std::int64_t* exact) const;
    void take_ready(sequenced_chunk& s);
    void make_rings();

    const options& chosen_;
    const std::string& input_name_;
    std::atomic<std::int64_t>& copied_in_flight_;
    const series_windows* windows_;
    fit::fit_request fit_;                   // the request in x's units, once x is known
    std::optional<double> max_gap_;          // likewise
    std::size_t y_count_ = chosen_.y.size(); // the layout's, once x is known
    bool x_units_applied_ = false;
    std::vector<fit::series_ring> rings_; // one per y column, until rows_ takes them
    std::unique_ptr<row_sequencer> rows_; // the rows one at a time, once they need it
    line_plan adopted_;            // the lines of the centres the rings held when rows_ took them
    std::int64_t lines_ = 0;       // lines of the chunks sequenced
    std::int64_t points_ = 0;      // their points
    std::optional<double> last_x_; // the x of the last point pushed
    std::optional<double> last_row_x_; // of the last row, missing y or not
    // The same as exact counts, with time stamps (common/time_x.h).
    std::optional<std::int64_t> last_exact_, last_row_exact_;
};

} // namespace cli
