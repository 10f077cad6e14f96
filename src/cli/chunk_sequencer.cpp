// Sequencing the chunks: their faults, their points into the rings or the rows, the centres
// taken; the handover from the rings to the rows.
#include "cli/chunk_sequencer.h"

#include "cli/common/time_x.h"
#include "cli/common/tuning.h"
#include "cli/input/input_messages.h"
#include "cli/x_units.h"
#include "textio/status_code.h"

#include <algorithm>
#include <cmath>

namespace cli {

using tuning::copied_points_budget;

// The rings and the rows take time_x.h's exact counts as exact abscissae.
static_assert(most_exact_x == fit::exact_limit);

namespace {

// A batch's copy in the budget's points of x and y: its exact counts (8 bytes of the 16) as
// half a point each, so that the budget's bytes hold with time stamps too.
std::int64_t copied_of(const fit::ring_batch& batch) {
    return static_cast<std::int64_t>(batch.x.size() + batch.exact.size() / 2);
}

} // namespace

chunk_sequencer::chunk_sequencer(const options& chosen, const std::string& input_name,
                                 std::atomic<std::int64_t>& copied_in_flight,
                                 const series_windows* windows)
    : chosen_(chosen), input_name_(input_name), copied_in_flight_(copied_in_flight),
      windows_(windows), fit_(chosen.fit), max_gap_(chosen.max_gap) {
    make_rings();
    if (chosen.group) start_rows();
}

// One ring per y column, each with its own window: the first piece of the key of no text.
void chunk_sequencer::make_rings() {
    rings_.clear();
    for (std::size_t k = 0; k < y_count_; ++k)
        rings_.emplace_back(windows_ ? windows_->request_for(fit_, k, {}, 0) : fit_);
}

void chunk_sequencer::sequence(sequenced_chunk& s) {
    find_fault(s);
    if (s.layout.x_decided && !x_units_applied_) apply_x_units(s.layout);
    if (!rows_ && rings_.size() > 1 && s.parsed.missing_y > 0) start_rows();
    if (!rows_ && max_gap_ && has_gap(s)) start_rows();
    s.by_rows = rows_ != nullptr;
    if (rows_)
        sequence_rows(s);
    else
        push_to_rings(s);
    lines_ += s.layout_lines + s.parsed.lines;
    if (s.last && !s.failure)
        for (fit::series_ring& ring : rings_)
            ring.finish();
    if (rows_)
        take_rows(s);
    else
        take_ready(s);
}

// The chunk's fault, the first of a refused read, a bad layout, x going back from the chunk
// before, a bad line; the points before a bad line are still sequenced.
void chunk_sequencer::find_fault(sequenced_chunk& s) {
    if (s.read_failure) {
        s.failure = s.read_failure;
    } else if (s.problem) {
        s.failure = layout_failure(input_name_, *s.problem);
    } else if (!rows_ && goes_back_at_start(s)) {
        const double before = *last_before();
        const std::optional<std::int64_t> exact = max_gap_ ? last_row_exact_ : last_exact_;
        point_error back{point_fault::x_goes_back,
                         0,
                         s.layout.x_column + 1,
                         x_text(s.layout, before, exact ? &*exact : nullptr),
                         {},
                         before};
        std::int64_t line = lines_ + s.layout_lines + s.parsed.first_point_line;
        s.failure = point_failure(input_name_, line, back);
        s.parsed.lines = s.parsed.first_point_line;
        s.parsed.x.clear();
        s.parsed.x_exact.clear();
        s.parsed.y.clear();
        s.parsed.more_y.clear();
    } else if (s.parsed.error) {
        std::int64_t line = lines_ + s.layout_lines + s.parsed.error->line;
        s.failure = point_failure(input_name_, line, *s.parsed.error);
    }
}

// The chunk's points into the rings, those of a missing y left out (one y column: several
// hand over to the rows at the first).
void chunk_sequencer::push_to_rings(sequenced_chunk& s) {
    const std::size_t rows = s.parsed.x.size();
    if (rows > 0) last_row_x_ = s.parsed.x.back();
    if (rows > 0 && !s.parsed.x_exact.empty()) last_row_exact_ = s.parsed.x_exact.back();
    without_missing_y(s.parsed);
    // With --max-gap the points are counted as the sequencer counts its rows.
    if (max_gap_) points_ += static_cast<std::int64_t>(rows - s.parsed.x.size());
    push_points(s);
}

// The chunk's first x below the last of the chunks before: the parse checks the rest.
bool chunk_sequencer::goes_back_at_start(const sequenced_chunk& s) const {
    const std::optional<double> before = last_before();
    if (s.parsed.x.empty() || !before) return false;
    // Beyond 2^53 ns a step back can round to the same double: the exact counts decide.
    const std::optional<std::int64_t> exact = max_gap_ ? last_row_exact_ : last_exact_;
    if (exact && !s.parsed.x_exact.empty() && s.parsed.x_exact.front() < *exact) return true;
    return s.parsed.x.front() < *before;
}

// The x the next row may not go below: the last point's, or with --max-gap the last
// row's, a row of missing y among them, as the row sequencer keeps it.
std::optional<double> chunk_sequencer::last_before() const {
    return max_gap_ ? last_row_x_ : last_x_;
}

// --max-gap without keys: a step of x above the gap between the chunk's points, or from the
// last point before it; a row of missing y is no point (of the one y column: several hand over
// to the rows at the first), so a run of them is a gap. Until the first, the rings take the
// points (no piece ends before it); from it on the rows go through the sequencer.
bool chunk_sequencer::has_gap(const sequenced_chunk& s) const {
    const std::vector<double>& x = s.parsed.x;
    const std::vector<double>& y = s.parsed.y;
    const std::vector<std::int64_t>& exact = s.parsed.x_exact;
    std::optional<double> last = last_x_;
    std::optional<std::int64_t> last_exact = last_exact_;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::isnan(y[i])) continue;
        if (last && exact_step(*last, last_exact.value_or(0), x[i],
                               exact.empty() ? nullptr : &exact[i]) > *max_gap_)
            return true;
        last = x[i];
        if (!exact.empty()) last_exact = exact[i];
    }
    return false;
}

// One y column: the points whose y is missing are left out of its series. (With several,
// the first missing y hands the run to the rows' sequencer.)
void chunk_sequencer::without_missing_y(parsed_chunk& parsed) {
    if (parsed.missing_y == 0) return;
    std::size_t kept = 0;
    const bool exact = !parsed.x_exact.empty();
    for (std::size_t i = 0; i < parsed.x.size(); ++i)
        if (!std::isnan(parsed.y[i])) {
            parsed.x[kept] = parsed.x[i];
            if (exact) parsed.x_exact[kept] = parsed.x_exact[i];
            parsed.y[kept++] = parsed.y[i];
        }
    parsed.x.resize(kept);
    if (exact) parsed.x_exact.resize(kept);
    parsed.y.resize(kept);
}

// Once the first x is known, before any point: the span and the gap in x's units
// (x_units.h), the rings or the sequencer made again with them.
void chunk_sequencer::apply_x_units(const input_layout& layout) {
    x_units_applied_ = true;
    y_count_ = 1 + layout.more_y_columns.size(); // -y 'temp, C' may be one column
    x_lengths lengths = in_x_units(chosen_, layout.x_time);
    fit_ = lengths.fit;
    max_gap_ = lengths.max_gap;
    if (rows_) {
        start_rows();
        return;
    }
    make_rings();
    // Columns fitted at windows of their own have their first centres apart: the rows align
    // them (one batch of the rings' centres per column would not).
    if (windows_ && !windows_->empty() && y_count_ > 1) start_rows();
}

// From here on the rows go through the sequencer, which takes over the rings' points.
void chunk_sequencer::start_rows() {
    rows_ = std::make_unique<row_sequencer>(fit_, y_count_, chosen_.group.has_value(), max_gap_,
                                            windows_);
    adopted_.y_columns = y_count_;
    if (points_ > 0)
        rows_->adopt(rings_, last_before(), adopted_,
                     (max_gap_ ? last_row_exact_ : last_exact_).value_or(0));
    rings_.clear();
}

// The chunk's rows one at a time into the sequencer, its lines planned in the slot; x
// that goes back within its key ends the input at its line.
void chunk_sequencer::sequence_rows(sequenced_chunk& s) {
    line_plan& plan = s.plan;
    plan.clear();
    plan.y_columns = y_count_;
    if (!adopted_.lines.empty()) std::swap(plan, adopted_);
    const parsed_chunk& p = s.parsed;
    const bool keyed = chosen_.group.has_value();
    if (!keyed && !p.x.empty()) {
        std::vector<std::span<const double>> columns{p.y};
        for (const std::vector<double>& more : p.more_y)
            columns.emplace_back(more);
        if (columns.size() == y_count_ && rows_->push_run(p.x, columns, plan, p.x_exact)) {
            points_ += static_cast<std::int64_t>(p.x.size());
            return;
        }
    }
    std::vector<double> ys(y_count_);
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        ys[0] = p.y[i];
        for (std::size_t k = 1; k < ys.size(); ++k)
            ys[k] = p.more_y[k - 1][i];
        std::string_view key;
        if (keyed) {
            const std::size_t from = i == 0 ? 0 : p.key_ends[i - 1];
            key = std::string_view(p.key_bytes).substr(from, p.key_ends[i] - from);
        }
        const std::int64_t* exact = p.x_exact.empty() ? nullptr : &p.x_exact[i];
        if (!rows_->push(key, p.x[i], ys, plan, exact)) {
            const double before = rows_->last_x(key).value_or(0);
            const std::int64_t before_exact = rows_->last_exact(key);
            point_error back{point_fault::x_goes_back,
                             0,
                             s.layout.x_column + 1,
                             x_text(s.layout, before, exact ? &before_exact : nullptr),
                             {},
                             before};
            const std::int64_t line = keyed ? p.point_lines[i] : p.first_point_line;
            s.failure = point_failure(input_name_, lines_ + s.layout_lines + line, back);
            return;
        }
        ++points_;
    }
}

// The batches of the lines planned: every one at once, as each line reads its own.
void chunk_sequencer::take_rows(sequenced_chunk& s) {
    if (s.last && !s.failure) rows_->finish(s.plan);
    rows_->end_chunk(s.plan);
    s.batches.clear();
    s.copied_points =
        static_cast<std::int64_t>(s.plan.store.x.size() + s.plan.store.exact.size() / 2);
    copied_in_flight_.fetch_add(s.copied_points);
}

// The chunk's points into every ring; a span takes x in order only, so the first x that
// goes back ends the input at its line. The rings share x, so they take the same points.
void chunk_sequencer::push_points(sequenced_chunk& s) {
    const std::size_t count = s.parsed.x.size();
    if (count == 0) return; // a chunk whose layout failed has no y columns to push
    std::size_t taken = count;
    for (std::size_t k = 0; k < rings_.size(); ++k)
        taken = rings_[k].push(s.parsed.x, k == 0 ? s.parsed.y : s.parsed.more_y[k - 1],
                               s.parsed.x_exact);
    points_ += static_cast<std::int64_t>(taken);
    if (taken > 0) last_x_ = s.parsed.x[taken - 1];
    if (taken > 0 && !s.parsed.x_exact.empty()) last_exact_ = s.parsed.x_exact[taken - 1];
    // Its line comes before a bad line of the chunk, whose points all came before it.
    if (taken == count) return;
    s.failure = x_back_failure(s.layout, line_of_point(s, taken), s.parsed.x[taken],
                               s.parsed.x_exact.empty() ? nullptr : &s.parsed.x_exact[taken]);
}

// The absolute line of the chunk's point `k`: its data lines are those that are not
// skipped, up to the first bad one.
std::int64_t chunk_sequencer::line_of_point(const sequenced_chunk& s, std::size_t k) const {
    std::string_view text(s.text.bytes.data() + s.parse_from, s.text.size - s.parse_from);
    std::int64_t line = lines_ + s.layout_lines;
    for (std::size_t at = 0;;) {
        const std::size_t stop = std::min(text.find('\n', at), text.size());
        ++line;
        if (!is_skipped_line(without_cr(text.substr(at, stop - at))) && k-- == 0) return line;
        at = stop + 1;
    }
}

input_failure chunk_sequencer::x_back_failure(const input_layout& layout, std::int64_t line,
                                              double x, const std::int64_t* exact) const {
    const std::int64_t* last_exact = exact && last_exact_ ? &*last_exact_ : nullptr;
    std::string what = std::isnan(x)
                           ? "x is nan"
                           : "x goes back from " + x_text(layout, last_x_.value_or(0), last_exact) +
                                 " to " + x_text(layout, x, exact);
    return {textio::failure::syntax_error,
            input_name_ + ":" + std::to_string(line) + ": " + what + "; a span needs x in order"};
}

// The ready centres into the slot, one batch per ring. A batch copies its centres'
// windows, so while the copies in flight exceed copied_points_budget a take waits until
// its centres are at least half the points the ring holds (or the input ends there): the
// copies then stay within about twice their centres. Otherwise every ready centre goes at
// once, so that a slow input holds up no line.
void chunk_sequencer::take_ready(sequenced_chunk& s) {
    s.batches.clear();
    s.copied_points = 0;
    fit::series_ring& first = rings_.front();
    const bool ends = s.last || s.failure;
    const std::int64_t copy = first.points_held() * static_cast<std::int64_t>(rings_.size()) *
                              (first.has_exact() ? 3 : 2) / 2;
    if (first.ready() == 0) return;
    if (!ends && copied_in_flight_.load() + copy > copied_points_budget &&
        2 * first.ready() < first.points_held())
        return;
    const std::int64_t wanted = first.ready();
    s.batches.resize(rings_.size());
    for (std::size_t k = 0; k < rings_.size(); ++k) {
        rings_[k].take(s.batches[k], wanted);
        s.copied_points += copied_of(s.batches[k]);
    }
    copied_in_flight_.fetch_add(s.copied_points);
}

} // namespace cli
