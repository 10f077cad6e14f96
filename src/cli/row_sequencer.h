// Rows fitted one at a time, for the runs whose y columns do not share their points: several
// y columns with missing values, -g keys, --max-gap pieces. Each key (one without -g) holds
// one fit::series_ring per y column and piece; a column's ring takes the rows where it has a
// value. A line is planned when its row is decided in every column (an estimate is ready, or
// none will come) and so is every row before it in its key: right after the row whose reading
// decides it, so the order is the input's alone. Lines decided by the same row come in the
// order of their keys' first appearance (the input's end, where every key's rings finish),
// then in row order; a gap in a column's own points ends that column's piece of one key only.
// Each series keeps the rows of its points that are not decided yet beside its ring, and each
// key its rows not yet planned, so memory grows with the keys and their windows, not with the
// input; keys of one y column without gaps (-g's usual run) keep no rows: a row with a value
// is its ring's point, and the ring's centres are planned as they are decided. The centres of
// the planned lines are taken out of the rings at the chunk's end, exactly those, into the
// pieces of the plan's one store of points, so that a plan reads only its own batches.
// Without keys and gaps no row or cell waits in a queue: each column keeps runs of its points'
// rows, and the rows are planned, a column at a time, up to the first one a column has not
// decided (bench/run_parts.sh's missing value early).
#pragma once

#include "cli/key_index.h"
#include "cli/line_plan.h"
#include "cli/series_windows.h"
#include "fit/fit_request.h"
#include "fit/series_ring.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class row_sequencer {
  public:
    // `keyed`: lines start with their keys. `max_gap`: a key's column's series split where
    // the x of its own points steps by more (a run of its missing values counts as a step).
    // `windows` (null: none) gives each key's column's piece its own window in `request`.
    row_sequencer(const fit::fit_request& request, std::size_t y_columns, bool keyed,
                  std::optional<double> max_gap, const series_windows* windows = nullptr);
    ~row_sequencer();
    row_sequencer(const row_sequencer&) = delete; // its plans point at its keys' texts
    row_sequencer& operator=(const row_sequencer&) = delete;

    // Takes over the rings of a run that fed every y column the same points (the key of no
    // text), its centres not yet handed out planned as the rows would have been: their lines
    // into `plan`, their pieces with the next end_chunk (into the plan that holds them then);
    // `last_exact` last_x's exact count when the rings have them.
    void adopt(std::vector<fit::series_ring>& rings, std::optional<double> last_x, line_plan& plan,
               std::int64_t last_exact = 0);

    // One row of the key (its y NaN where missing); false, and nothing taken, when its x is
    // below the key's last x (see last_x). `exact`: x's exact count with time stamps
    // (common/time_x.h), which then measures the gaps and goes into the rings and the lines.
    bool push(std::string_view key, double x, std::span<const double> ys, line_plan& plan,
              const std::int64_t* exact = nullptr);
    std::optional<double> last_x(std::string_view key) const;
    // last_x's exact count, of a key that has one and rows given theirs (else 0).
    std::int64_t last_exact(std::string_view key) const;
    // The rows of a chunk at once, ys[k] column k's y: without keys and gaps, x not going
    // back (else false, and nothing taken). The same plan as push row by row, in one push
    // a column (bench/run_parts.sh's missing value early).
    bool push_run(std::span<const double> x, std::span<const std::span<const double>> ys,
                  line_plan& plan, std::span<const std::int64_t> exact = {});

    // The input's end: every key's series finish.
    void finish(line_plan& plan);

    // The lines planned since the last call, and the pieces of their centres, into the plan
    // (whose pieces are none before: cleared since its last use).
    void end_chunk(line_plan& plan);

  private:
    struct column_series;
    struct older_piece;
    struct key_state;
    key_state& key_named(std::string_view key);
    key_state* known_key(std::string_view key);
    std::size_t found_key(std::string_view key);
    struct key_texts { // key k's text, for the index
        const std::deque<key_state>* keys;
        std::string_view operator()(std::size_t k) const;
    };
    void decide(key_state& key, std::size_t k);
    void decide(key_state& key, std::size_t k, column_series& s);
    void plan_rows(key_state& key, line_plan& plan);
    column_series& piece_of(key_state& key, std::size_t k, std::int32_t piece);
    void end_column_piece(key_state& key, std::size_t k, std::int64_t row, line_plan& plan);
    void new_piece(key_state& key);
    fit::fit_request request_of(const key_state& key, std::size_t k, std::int32_t piece) const;
    void materialize(key_state& key, line_plan& plan);
    bool push_single(key_state& key, double x, double y, line_plan& plan);
    void feed_single(key_state& key, double x, double y, line_plan& plan);
    void plan_single(key_state& key, column_series& s, line_plan& plan);
    line_column column_of(column_series& s, std::int64_t centre, line_plan& plan);
    void start_piece(column_series& s, line_plan& plan);
    void take_planned(line_plan& plan);
    void hand_lines(line_plan& plan);
    void hand_pieces(line_plan& plan);
    void take(column_series& s, line_plan& plan);
    void feed(key_state& key, std::int64_t row, double x, std::span<const double> ys,
              line_plan& plan, const std::int64_t* exact);
    // Without keys and gaps (by_runs_): rows planned from each column's runs of points.
    void push_rows(key_state& key, std::span<const double> x,
                   std::span<const std::span<const double>> ys, line_plan& plan,
                   std::span<const std::int64_t> exact);
    void plan_run(key_state& key, line_plan& plan);
    bool plan_whole_rows(key_state& key, std::size_t rows, std::vector<planned_line>& lines,
                         std::vector<line_column>& columns, line_plan& plan);
    void plan_some_rows(key_state& key, std::size_t rows, std::vector<planned_line>& lines,
                        std::vector<line_column>& columns, line_plan& plan);

    fit::fit_request request_;
    std::size_t columns_;
    bool keyed_;
    std::optional<double> max_gap_;
    const series_windows* windows_;
    bool single_; // keys of one y column without gaps or exact stamps: push_single
    // No keys and no gaps: a row is planned once every column has decided up to it, so the
    // rows wait as their number alone (run_end_) and each column keeps runs of its points'
    // rows, whose x its ring holds.
    bool by_runs_;
    std::deque<key_state> keys_; // in order of first appearance; their texts stay put
    key_index index_;            // the keys' places in keys_ by their texts, looked up there
    // The keys of the last rows, tried before the index (bench/run_parts.sh's -g runs).
    std::array<key_state*, 4> recent_{};
    std::size_t next_recent_ = 0;
    key_state* last_key_ = nullptr; // of the last row

    std::vector<double> run_x_, run_y_;    // push_run's column, its missing values left out
    std::vector<std::int64_t> run_exact_;  // and its exact x, with time stamps
    std::int64_t run_end_ = 0;             // by_runs_: the rows pushed (the key's first_row on)
    std::vector<unsigned char> run_any_;   // plan_some_rows: whether a row has an estimate
    std::vector<planned_line> run_lines_;  // and its line
    std::vector<line_column> run_columns_; // plan_whole_rows: each column's first estimate
    std::vector<std::span<const double>> one_row_; // push's row as columns of one value
    bool exact_ = false; // x's exact counts given (time stamps): the plans' lines carry them
    std::vector<planned_line> lines_; // planned since the last hand_lines
    std::vector<line_column> columns_out_;
    line_plan pieces_; // the pieces (and their points) taken since the last hand_pieces
    std::vector<column_series*> taking_; // the series whose centres the plan reads
    std::vector<std::unique_ptr<column_series>> planned_out_; // ended pieces, planned whole
};

} // namespace cli
