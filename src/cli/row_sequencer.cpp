// The rows' bookkeeping: which centres each row's columns have, when they are decided, and
// the lines planned in order.
#include "cli/row_sequencer.h"

#include "cli/common/time_x.h"
#include "cli/common/tuning.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace cli {

namespace {

// A queue in a ring of a power-of-two room that grows to the most items it held at once:
// empty, it holds no memory (a std::deque holds a block of 512 bytes and its map from the
// start, which 10^6 keys of one point each made gigabytes), and a key whose queue never
// empties (its last rows wait for their windows) keeps a few entries, not a vector that
// slides on through memory (10^4 keys: 8 KB a key, each row's entry a cache miss).
template <typename T>
class front_queue {
  public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return items_[(head_ + i) & mask()]; }
    T& front() { return items_[head_]; }
    // Inline, the room grown out of line: a row's pushes are the sequencer's inner loop.
    [[gnu::always_inline]] void push_back(T item) {
        if (size_ == items_.size()) [[unlikely]]
            reserve(size_ + 1);
        items_[(head_ + size_++) & mask()] = std::move(item);
    }
    // `more` items of T's default value at the back.
    void grow(std::size_t more) {
        if (size_ + more > items_.size()) reserve(size_ + more);
        for (std::size_t i = 0; i < more; ++i)
            items_[(head_ + size_ + i) & mask()] = T{};
        size_ += more;
    }
    void pop_front(std::size_t count = 1) {
        head_ = (head_ + count) & mask();
        size_ -= count;
        if (size_ == 0) head_ = 0;
    }

  private:
    std::size_t mask() const { return items_.size() - 1; }
    // Room for `wanted` items at least, the items kept in order from index 0.
    [[gnu::noinline]] void reserve(std::size_t wanted) {
        std::size_t room = items_.empty() ? 1 : items_.size();
        while (room < wanted)
            room *= 2;
        std::vector<T> moved(room);
        for (std::size_t i = 0; i < size_; ++i)
            moved[i] = std::move((*this)[i]);
        items_.swap(moved);
        head_ = 0;
    }

    std::vector<T> items_; // empty or of a power of two
    std::size_t head_ = 0, size_ = 0;
};

// Without keys and gaps: `count` points of a column, from centre `centre`, at the rows from
// `row` on, one after another (a chunk's run between its missing values).
struct point_run {
    std::int64_t row = 0, centre = 0, count = 0;
};

// The run into the column's runs, the last one grown when it follows it.
void add_run(front_queue<point_run>& runs, point_run run) {
    if (!runs.empty()) {
        point_run& last = runs[runs.size() - 1];
        if (last.row + last.count == run.row) {
            last.count += run.count;
            return;
        }
    }
    runs.push_back(run);
}

// Whether a key's text is `key`: short keys compared in a loop, not a call a row.
bool same_text(std::string_view text, std::string_view key) {
    if (text.size() != key.size()) return false;
    if (key.size() > 16) return text == key;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (text[i] != key[i]) return false;
    return true;
}

} // namespace

struct row_sequencer::column_series {
    explicit column_series(fit::series_ring ring) : ring(std::move(ring)) {}
    fit::series_ring ring;
    front_queue<point_run> runs;       // without keys and gaps: the centres from `decided` on
    front_queue<std::int64_t> pending; // the key's rows of the centres from `decided` on
    std::int64_t decided = 0;          // centres whose fate is known
    // The chunk's take: its batch in the plan, from centre `first`, `count` centres.
    std::int32_t batch = -1;
    std::int32_t piece = 0; // the column's pieces counted, for the cells that name theirs
    std::int64_t first = 0, count = 0;
    double last_x = std::numeric_limits<double>::quiet_NaN(); // of its last point, NaN: none
    std::int64_t last_exact = 0; // its exact count, with time stamps and a last point
};

// A column's piece ended by a gap whose centres are not all planned yet (the key's other
// columns still undecided there): on the heap, since the plan's takes point at it.
struct row_sequencer::older_piece {
    std::unique_ptr<column_series> series;
    std::size_t column;
    std::int64_t end_row; // the key's row that ended it: planned from there on, it goes
};

// A row's column: decided, and its centre (in the column's piece `piece`) when it has an
// estimate (-1: none).
struct row_cell {
    std::int64_t centre = -1;
    std::int32_t piece = 0;
    bool decided = false;
};

// A row not yet planned: its x and how many of its columns are not decided yet (in one
// queue, as a key of one point holds one of each).
struct pending_row {
    double x;
    std::size_t undecided;
    std::int64_t exact = 0; // x's exact count, with time stamps
};

struct row_sequencer::key_state {
    std::string text;
    // Of the piece, one per y column, in one allocation reserved whole (the plan's takes
    // point at them; a piece that ends moves its vector, whose elements stay put).
    std::vector<column_series> series;
    front_queue<pending_row> rows; // the rows not yet planned
    front_queue<row_cell> cells;   // their columns, row after row
    std::int64_t first_row = 0;    // the key's row number of x.front()
    std::optional<double> last_x;
    std::int64_t last_exact = 0;    // last_x's exact count, with time stamps
    std::vector<older_piece> older; // columns' pieces ended by gaps, not all planned yet
    std::vector<double> first_ys;   // the y of its first point while it has no rings
    key_state* successor = nullptr; // of the row after this key's last row, tried first
};

row_sequencer::row_sequencer(const fit::fit_request& request, std::size_t y_columns, bool keyed,
                             std::optional<double> max_gap, const series_windows* windows)
    : request_(request), columns_(y_columns), keyed_(keyed), max_gap_(max_gap), windows_(windows),
      single_(keyed && y_columns == 1 && !max_gap), by_runs_(!keyed && !max_gap) {}

row_sequencer::~row_sequencer() = default;

void row_sequencer::new_piece(key_state& key) {
    key.series.clear();
    key.series.reserve(columns_);
    for (std::size_t k = 0; k < columns_; ++k)
        key.series.emplace_back(fit::series_ring(request_of(key, k, 0)));
}

// The request of the key's column k's piece: its own window under -w auto.
fit::fit_request row_sequencer::request_of(const key_state& key, std::size_t k,
                                           std::int32_t piece) const {
    return windows_ ? windows_->request_for(request_, k, key.text, piece) : request_;
}

row_sequencer::key_state& row_sequencer::key_named(std::string_view key) {
    key_state* const k = known_key(key);
    if (last_key_ != nullptr) last_key_->successor = k;
    last_key_ = k;
    return *k;
}

// The key that came after the last row's key the last time first, then the last few keys:
// keys that come round in a fixed order (sensors read in turn, 10^4 of them in
// bench/run_parts.sh) or interleave find theirs without the index, whose table a row's
// lookup reads from memory once the keys are many.
row_sequencer::key_state* row_sequencer::known_key(std::string_view key) {
    if (last_key_ != nullptr && last_key_->successor != nullptr &&
        same_text(last_key_->successor->text, key))
        return last_key_->successor;
    for (key_state* k : recent_)
        if (k != nullptr && same_text(k->text, key)) return k;
    key_state* const k = &keys_[found_key(key)];
    recent_[next_recent_] = k;
    next_recent_ = (next_recent_ + 1) % recent_.size();
    return k;
}

// The key's place in keys_, a new key added at the end.
std::size_t row_sequencer::found_key(std::string_view key) {
    const std::size_t k = index_.find_or_add(key, keys_.size(), key_texts{&keys_});
    if (k == keys_.size()) {
        keys_.emplace_back();
        keys_.back().text = key;
    }
    return k;
}

std::string_view row_sequencer::key_texts::operator()(std::size_t k) const {
    return (*keys)[k].text;
}

// Marks the centres of column k whose fate the ring now knows: those it has ready (or handed
// out) get an estimate; those before its next centre that it skipped, and after its end the
// rest, none.
void row_sequencer::decide(key_state& key, std::size_t k) {
    column_series& s = key.series[k];
    decide(key, k, s);
}

void row_sequencer::decide(key_state& key, std::size_t k, column_series& s) {
    const std::int64_t next = s.ring.next_centre();
    const std::int64_t ready_end = next + s.ring.ready();
    const std::int64_t count = s.ring.points_seen();
    const std::int64_t known =
        s.ring.finished() ? count : std::min(count, std::max(next, ready_end));
    for (; s.decided < known; ++s.decided) {
        const auto row = static_cast<std::size_t>(s.pending.front() - key.first_row);
        s.pending.pop_front();
        row_cell& cell = key.cells[row * columns_ + k];
        cell.decided = true;
        cell.centre = s.decided >= next && s.decided < ready_end ? s.decided : -1;
        cell.piece = s.piece;
        --key.rows[row].undecided;
    }
}

// Where the series' centre is in the plan: its piece made at the chunk's first (inline, as a
// line's columns are the sequencer's inner loop).
[[gnu::always_inline]] inline line_column
row_sequencer::column_of(column_series& s, std::int64_t centre, line_plan& plan) {
    if (s.batch < 0) [[unlikely]]
        start_piece(s, plan);
    ++s.count;
    return {s.batch, centre - s.first};
}

void row_sequencer::start_piece(column_series& s, line_plan&) {
    s.batch = static_cast<std::int32_t>(pieces_.pieces.size());
    pieces_.pieces.emplace_back();
    s.first = s.ring.next_centre();
    s.count = 0;
    taking_.push_back(&s);
}

// Plans the key's rows from the first, while they are decided in every column: a line for
// each that has an estimate in one of them.
void row_sequencer::plan_rows(key_state& key, line_plan& plan) {
    plan.exact = plan.exact || exact_;
    while (!key.rows.empty() && key.rows.front().undecided == 0) {
        bool any = false;
        for (std::size_t k = 0; k < columns_; ++k)
            any = any || key.cells[k].centre >= 0;
        if (any) {
            lines_.push_back(
                {keyed_ ? &key.text : nullptr, key.rows.front().x, key.rows.front().exact});
            for (std::size_t k = 0; k < columns_; ++k) {
                line_column column;
                if (const std::int64_t centre = key.cells[k].centre; centre >= 0)
                    column = column_of(piece_of(key, k, key.cells[k].piece), centre, plan);
                columns_out_.push_back(column);
            }
        }
        key.rows.pop_front();
        key.cells.pop_front(columns_);
        ++key.first_row;
    }
    // The older pieces whose rows are all planned wait for the chunk's take alone.
    std::erase_if(key.older, [&](older_piece& p) {
        if (p.end_row > key.first_row) return false;
        planned_out_.push_back(std::move(p.series));
        return true;
    });
}

row_sequencer::column_series& row_sequencer::piece_of(key_state& key, std::size_t k,
                                                      std::int32_t piece) {
    if (key.series[k].piece == piece) return key.series[k];
    for (older_piece& p : key.older)
        if (p.column == k && p.series->piece == piece) return *p.series;
    std::abort(); // a decided cell's piece is kept until its row is planned
}

// Column k's piece ends at a gap in its own points: its last centres are decided, and it is
// kept (taken now for the lines already planned from it) until its rows are planned.
void row_sequencer::end_column_piece(key_state& key, std::size_t k, std::int64_t row,
                                     line_plan& plan) {
    column_series& s = key.series[k];
    s.ring.finish();
    decide(key, k, s);
    if (s.batch >= 0) {
        // Its entry in taking_ stays, to be skipped: the new piece takes this place.
        take(s, plan);
        s.batch = -1;
    }
    const std::int32_t next_piece = s.piece + 1;
    key.older.push_back({std::make_unique<column_series>(std::move(s)), k, row});
    s = column_series(fit::series_ring(request_of(key, k, next_piece)));
    s.piece = next_piece;
}

bool row_sequencer::push(std::string_view key_text, double x, std::span<const double> ys,
                         line_plan& plan, const std::int64_t* exact) {
    key_state& key = key_named(keyed_ ? key_text : std::string_view());
    if (key.last_x && (x < *key.last_x || (exact && *exact < key.last_exact))) return false;
    key.last_x = x;
    if (exact) key.last_exact = *exact;
    exact_ = exact_ || exact != nullptr;
    if (by_runs_) {
        one_row_.clear();
        for (std::size_t k = 0; k < columns_; ++k)
            one_row_.emplace_back(&ys[k], 1);
        push_rows(key, {&x, 1}, one_row_, plan,
                  exact ? std::span<const std::int64_t>(exact, 1)
                        : std::span<const std::int64_t>());
        return true;
    }
    // Exact counts (time stamps) are all rows' or none's, from the first: with them every key
    // takes the general path.
    if (exact != nullptr) single_ = false;
    if (single_) return push_single(key, x, ys[0], plan);
    const std::int64_t row = key.first_row + static_cast<std::int64_t>(key.rows.size());
    key.rows.push_back({x, columns_, exact ? *exact : 0});
    key.cells.grow(columns_);
    const std::size_t at = key.rows.size() - 1;
    bool any = false;
    for (std::size_t k = 0; k < columns_; ++k) {
        if (std::isnan(ys[k])) {
            key.cells[at * columns_ + k].decided = true;
            --key.rows[at].undecided;
        } else {
            any = true;
        }
    }
    if (any && key.series.empty()) {
        // A key's first point waits beside it for a second one before the key has rings:
        // 10^6 keys of one point each hold no ring.
        if (key.first_ys.empty()) {
            key.first_ys.assign(ys.begin(), ys.end());
            plan_rows(key, plan);
            return true;
        }
        materialize(key, plan);
    }
    if (any) feed(key, row, x, ys, plan, exact);
    plan_rows(key, plan);
    return true;
}

bool row_sequencer::push_run(std::span<const double> x, std::span<const std::span<const double>> ys,
                             line_plan& plan, std::span<const std::int64_t> exact) {
    if (keyed_ || max_gap_ || x.empty()) return false;
    key_state& key = key_named({});
    double last = key.last_x.value_or(-std::numeric_limits<double>::infinity());
    for (const double xi : x) {
        if (!(xi >= last)) return false; // written so that NaN goes row by row too
        last = xi;
    }
    const bool exact_x = !exact.empty();
    for (std::size_t i = 0; exact_x && i < x.size(); ++i)
        if (exact[i] < (i > 0 ? exact[i - 1] : key.last_x ? key.last_exact : exact[0]))
            return false;
    if (exact_x) {
        exact_ = true;
        key.last_exact = exact.back();
    }
    key.last_x = x.back();
    push_rows(key, x, ys, plan, exact);
    return true;
}

// The rows into the rings of their columns, each column's points as runs of rows.
void row_sequencer::push_rows(key_state& key, std::span<const double> x,
                              std::span<const std::span<const double>> ys, line_plan& plan,
                              std::span<const std::int64_t> exact) {
    if (key.series.empty()) new_piece(key);
    const std::int64_t first = run_end_;
    run_end_ += static_cast<std::int64_t>(x.size());
    for (std::size_t k = 0; k < columns_; ++k) {
        column_series& s = key.series[k];
        const std::span<const double> y = ys[k];
        if (std::none_of(y.begin(), y.end(), [](double v) { return std::isnan(v); })) {
            // The usual chunk: every row a point, one run, the chunk's own columns pushed.
            add_run(s.runs, {first, s.ring.points_seen(), static_cast<std::int64_t>(x.size())});
            s.last_x = x.back();
            if (!exact.empty()) s.last_exact = exact.back();
            s.ring.push(x, y, exact);
            continue;
        }
        run_x_.clear();
        run_y_.clear();
        run_exact_.clear();
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (std::isnan(y[i])) continue;
            add_run(s.runs, {first + static_cast<std::int64_t>(i),
                             s.ring.points_seen() + static_cast<std::int64_t>(run_x_.size()), 1});
            run_x_.push_back(x[i]);
            run_y_.push_back(y[i]);
            if (!exact.empty()) run_exact_.push_back(exact[i]);
        }
        if (run_x_.empty()) continue;
        s.last_x = run_x_.back();
        if (!exact.empty()) s.last_exact = run_exact_.back();
        s.ring.push(run_x_, run_y_, run_exact_);
    }
    plan_run(key, plan);
}

namespace {

// The first row whose fate in the column is not known yet (`end`: every row's is): the row of
// the ring's first centre not decided (as decide counts them), found among the runs.
template <typename Runs>
std::int64_t undecided_row(const fit::series_ring& ring, Runs& runs, std::int64_t end) {
    const std::int64_t next = ring.next_centre();
    const std::int64_t count = ring.points_seen();
    const std::int64_t known =
        ring.finished() ? count : std::min(count, std::max(next, next + ring.ready()));
    // The last run from `known` back: binary search, as a stalled column's peers keep many.
    std::size_t lo = 0, hi = runs.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (runs[mid].centre + runs[mid].count <= known)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == runs.size()) return end;
    return runs[lo].row + std::max<std::int64_t>(known - runs[lo].centre, 0);
}

} // namespace

// Plans the rows from the key's first up to the first a column has not decided, column by
// column: a line for each row with an estimate in one of its columns, in row order. Written
// straight into the plan (after lines_, if any): a copy of each line on the sequencing
// thread was the run's cost.
void row_sequencer::plan_run(key_state& key, line_plan& plan) {
    plan.exact = plan.exact || exact_;
    const std::int64_t end = run_end_;
    std::int64_t upto = end;
    for (column_series& s : key.series)
        upto = std::min(upto, undecided_row(s.ring, s.runs, end));
    if (upto <= key.first_row) return;
    const auto rows = static_cast<std::size_t>(upto - key.first_row);
    std::vector<planned_line>& lines = lines_.empty() ? plan.lines : lines_;
    std::vector<line_column>& columns = lines_.empty() ? plan.columns : columns_out_;
    if (!plan_whole_rows(key, rows, lines, columns, plan))
        plan_some_rows(key, rows, lines, columns, plan);
    key.first_row = upto;
}

// The usual rows: every column has an estimate at each, its centres one after another (false,
// nothing planned, when not). A line and its columns written at once, row after row.
bool row_sequencer::plan_whole_rows(key_state& key, std::size_t rows,
                                    std::vector<planned_line>& lines,
                                    std::vector<line_column>& columns, line_plan& plan) {
    const auto count = static_cast<std::int64_t>(rows);
    for (column_series& s : key.series) {
        if (s.runs.empty()) return false;
        const point_run& r = s.runs.front();
        const std::int64_t next = s.ring.next_centre();
        if (r.row != key.first_row || r.count < count || r.centre < next ||
            r.centre + count > next + s.ring.ready())
            return false;
    }
    run_columns_.clear();
    for (column_series& s : key.series) {
        point_run& r = s.runs.front();
        run_columns_.push_back(column_of(s, r.centre, plan));
        s.count += count - 1;
        s.decided = r.centre + count;
        r.row += count;
        r.centre += count;
        r.count -= count;
        if (r.count == 0) s.runs.pop_front();
    }
    // The rows' x are the first column's points (every column has them all). Written through
    // pointers of their own, which no store of a line can move (push_back reloads them).
    const fit::series_ring& ring = key.series.front().ring;
    const std::int64_t centre = key.series.front().decided - count;
    const std::size_t line_at = lines.size(), column_at = columns.size();
    lines.resize(line_at + rows);
    columns.resize(column_at + rows * columns_);
    planned_line* const line_out = lines.data() + line_at;
    const bool exact = ring.has_exact();
    for (std::size_t i = 0; i < rows; ++i) {
        const std::int64_t c = centre + static_cast<std::int64_t>(i);
        line_out[i] = {nullptr, ring.x_at(c), exact ? ring.exact_at(c) : 0};
    }
    line_column* const column_out = columns.data() + column_at;
    for (std::size_t k = 0; k < columns_; ++k) {
        const line_column first = run_columns_[k];
        for (std::size_t i = 0; i < rows; ++i)
            column_out[i * columns_ + k] = {first.batch,
                                            first.offset + static_cast<std::int64_t>(i)};
    }
    return true;
}

// Any rows: each column's estimates put in place in one pass a column, then the rows with
// none closed up.
void row_sequencer::plan_some_rows(key_state& key, std::size_t rows,
                                   std::vector<planned_line>& lines,
                                   std::vector<line_column>& columns, line_plan& plan) {
    const std::int64_t upto = key.first_row + static_cast<std::int64_t>(rows);
    const std::size_t base = columns.size();
    columns.resize(base + rows * columns_);
    run_any_.assign(rows, 0);
    run_lines_.resize(rows);
    for (std::size_t k = 0; k < columns_; ++k) {
        column_series& s = key.series[k];
        const std::int64_t next = s.ring.next_centre();
        const std::int64_t ready_end = next + s.ring.ready();
        while (!s.runs.empty() && s.runs.front().row < upto) {
            point_run& r = s.runs.front();
            const std::int64_t m = std::min(r.count, upto - r.row);
            const std::int64_t from = std::max(r.centre, next);
            const std::int64_t to = std::min(r.centre + m, ready_end);
            for (std::int64_t c = from; c < to; ++c) {
                const auto at = static_cast<std::size_t>(r.row + (c - r.centre) - key.first_row);
                columns[base + at * columns_ + k] = column_of(s, c, plan);
                // The row's x is that of each of its points.
                run_lines_[at] = {nullptr, s.ring.x_at(c),
                                  s.ring.has_exact() ? s.ring.exact_at(c) : 0};
                run_any_[at] = 1;
            }
            s.decided = r.centre + m;
            r.row += m;
            r.centre += m;
            r.count -= m;
            if (r.count == 0) s.runs.pop_front();
        }
    }
    std::size_t out = base;
    for (std::size_t i = 0; i < rows; ++i) {
        if (run_any_[i] == 0) continue;
        lines.push_back(run_lines_[i]);
        const std::size_t from = base + i * columns_;
        if (out != from)
            std::copy_n(columns.begin() + static_cast<std::ptrdiff_t>(from), columns_,
                        columns.begin() + static_cast<std::ptrdiff_t>(out));
        out += columns_;
    }
    columns.resize(out);
}

// One y column without gaps (-g's usual run): a row with a value is its column's point, so
// the key's lines are its ring's centres as they are decided, in order, and no row waits
// beside the ring (a row without a value has no line and holds up none).
bool row_sequencer::push_single(key_state& key, double x, double y, line_plan& plan) {
    if (std::isnan(y)) return true;
    if (key.series.empty()) {
        if (key.first_ys.empty()) { // its x beside it
            key.first_ys = {x, y};
            return true;
        }
        materialize(key, plan);
    }
    feed_single(key, x, y, plan);
    return true;
}

void row_sequencer::feed_single(key_state& key, double x, double y, line_plan& plan) {
    column_series& s = key.series.front();
    s.ring.push({&x, 1}, {&y, 1});
    plan_single(key, s, plan);
}

// The centres the ring now decides (as decide does), a line for each with an estimate.
void row_sequencer::plan_single(key_state& key, column_series& s, line_plan& plan) {
    const std::int64_t next = s.ring.next_centre();
    const std::int64_t ready_end = next + s.ring.ready();
    const std::int64_t count = s.ring.points_seen();
    const std::int64_t known =
        s.ring.finished() ? count : std::min(count, std::max(next, ready_end));
    for (; s.decided < known; ++s.decided) {
        if (s.decided < next || s.decided >= ready_end) continue;
        lines_.push_back({&key.text, s.ring.x_at(s.decided)});
        columns_out_.push_back(column_of(s, s.decided, plan));
    }
}

// The key's rings made, and its first point (the front of its rows, not decided yet) fed.
void row_sequencer::materialize(key_state& key, line_plan& plan) {
    // With exact stamps push took the general path: first_ys holds ys alone, not (x, y).
    if (single_ && !exact_) {
        new_piece(key);
        const double x = key.first_ys[0], y = key.first_ys[1];
        std::vector<double>().swap(key.first_ys);
        feed_single(key, x, y, plan);
        return;
    }
    new_piece(key);
    std::vector<double> first;
    first.swap(key.first_ys);
    feed(key, key.first_row, key.rows.front().x, first, plan,
         exact_ ? &key.rows.front().exact : nullptr);
}

// The row's values into the rings of their columns.
void row_sequencer::feed(key_state& key, std::int64_t row, double x, std::span<const double> ys,
                         line_plan& plan, const std::int64_t* exact) {
    for (std::size_t k = 0; k < columns_; ++k) {
        if (std::isnan(ys[k])) continue;
        // A gap is measured on the column's own points: a run of missing values is one; by
        // the exact counts with time stamps (a last x of NaN, no point yet, makes no step).
        const column_series& before = key.series[k];
        if (max_gap_ && exact_step(before.last_x, before.last_exact, x, exact) > *max_gap_)
            end_column_piece(key, k, row, plan);
        column_series& s = key.series[k];
        s.last_x = x;
        if (exact) s.last_exact = *exact;
        s.ring.push({&x, 1}, {&ys[k], 1},
                    exact ? std::span<const std::int64_t>(exact, 1)
                          : std::span<const std::int64_t>());
        s.pending.push_back(row);
        decide(key, k);
    }
}

std::optional<double> row_sequencer::last_x(std::string_view key) const {
    const std::optional<std::size_t> found =
        index_.find(keyed_ ? key : std::string_view(), key_texts{&keys_});
    return found ? keys_[*found].last_x : std::nullopt;
}

std::int64_t row_sequencer::last_exact(std::string_view key) const {
    const std::optional<std::size_t> found =
        index_.find(keyed_ ? key : std::string_view(), key_texts{&keys_});
    return found ? keys_[*found].last_exact : 0;
}

void row_sequencer::adopt(std::vector<fit::series_ring>& rings, std::optional<double> last_x,
                          line_plan& plan, std::int64_t last_exact) {
    key_state& key = key_named({});
    key.last_x = last_x;
    key.last_exact = last_exact;
    const fit::series_ring& first = rings.front();
    const std::int64_t count = first.points_seen();
    const std::int64_t start = std::min(first.next_centre(), count);
    const bool exact = first.has_exact();
    exact_ = exact_ || exact;
    if (exact) single_ = false;
    key.first_row = start;
    if (!by_runs_) {
        for (std::int64_t i = start; i < count; ++i)
            key.rows.push_back({first.x_at(i), columns_, exact ? first.exact_at(i) : 0});
        key.cells.grow(key.rows.size() * columns_);
    } else {
        run_end_ = count; // without keys and gaps the rows wait as their number alone
    }
    key.series.clear();
    key.series.reserve(columns_);
    for (std::size_t k = 0; k < columns_; ++k) {
        key.series.emplace_back(std::move(rings[k]));
        column_series& s = key.series.back();
        if (count > 0) s.last_x = s.ring.x_at(count - 1);
        if (count > 0 && exact) s.last_exact = s.ring.exact_at(count - 1);
        s.decided = start;
        if (by_runs_) {
            // Each column's centres not handed out are a run of points.
            if (count > start) s.runs.push_back({start, start, count - start});
            continue;
        }
        for (std::int64_t i = start; i < count; ++i)
            s.pending.push_back(i);
        decide(key, k);
    }
    rings.clear();
    if (by_runs_)
        plan_run(key, plan);
    else
        plan_rows(key, plan);
    hand_lines(plan);
}

// The pieces taken since the last hand-over, into the plan (its pieces none before) at once:
// grown piece by piece, each slot's room for them would be up to twice what its largest
// chunk needs (10^4 keys: 28 slots of some 1.6 MB).
void row_sequencer::hand_pieces(line_plan& plan) {
    if (pieces_.pieces.empty()) return;
    const std::size_t at = plan.store.x.size();
    for (fit::ring_piece p : pieces_.pieces) {
        p.request_index = plan.request_index(pieces_.request_of(p));
        p.at += at;
        plan.pieces.push_back(p);
    }
    fit::piece_store& from = pieces_.store;
    plan.store.x.insert(plan.store.x.end(), from.x.begin(), from.x.end());
    plan.store.y.insert(plan.store.y.end(), from.y.begin(), from.y.end());
    if (!from.exact.empty()) {
        plan.store.exact.resize(at);
        plan.store.exact.insert(plan.store.exact.end(), from.exact.begin(), from.exact.end());
    }
    pieces_.clear();
}

// The lines planned since the last hand-over to the plan. The sequencer writes them in room
// of its own, which stays in the sequencing thread's cache, and the plan takes them at once:
// written into the plan line by line, each line of the slot's room (last read by another
// thread's fit) cost the sequencing thread a wait for it.
void row_sequencer::hand_lines(line_plan& plan) {
    plan.lines.insert(plan.lines.end(), lines_.begin(), lines_.end());
    plan.columns.insert(plan.columns.end(), columns_out_.begin(), columns_out_.end());
    lines_.clear();
    columns_out_.clear();
}

// Each key's planned centres are taken at once and its rings let go, so that a key that
// waited with one point holds its rings no longer than its own finish.
void row_sequencer::finish(line_plan& plan) {
    take_planned(plan);
    for (key_state& key : keys_) {
        if (!key.first_ys.empty()) materialize(key, plan);
        if (key.series.empty()) continue;
        for (std::size_t k = 0; k < columns_; ++k) {
            key.series[k].ring.finish();
            if (single_ && !exact_)
                plan_single(key, key.series[k], plan);
            else if (!by_runs_)
                decide(key, k);
        }
        if (by_runs_)
            plan_run(key, plan);
        else
            plan_rows(key, plan);
        take_planned(plan);
        std::vector<column_series>().swap(key.series);
    }
}

// The series' centres planned since the chunk's start, out of its ring into its piece.
void row_sequencer::take(column_series& s, line_plan&) {
    fit::ring_piece& piece = pieces_.pieces[static_cast<std::size_t>(s.batch)];
    s.ring.take_exactly(piece, pieces_.store, s.count);
    piece.request_index = pieces_.request_index(s.ring.request());
}

// The centres planned since the last take, out of their series into the plan's batches.
// The series a few ahead are asked of memory first, their points a few less ahead (which
// needs the series read): 10^4 keys' series are each a cache miss at the chunk's end.
void row_sequencer::take_planned(line_plan& plan) {
    using tuning::take_points_ahead, tuning::take_series_ahead;
    for (std::size_t i = 0; i < taking_.size(); ++i) {
        if (i + take_series_ahead < taking_.size()) {
            const char* next = reinterpret_cast<const char*>(taking_[i + take_series_ahead]);
            for (std::size_t at = 0; at < sizeof(column_series); at += 64)
                __builtin_prefetch(next + at);
        }
        if (i + take_points_ahead < taking_.size()) taking_[i + take_points_ahead]->ring.prefetch();
        column_series* s = taking_[i];
        if (s->batch < 0) continue; // taken when its piece ended
        take(*s, plan);
        s->batch = -1;
    }
    taking_.clear();
}

void row_sequencer::end_chunk(line_plan& plan) {
    hand_lines(plan);
    take_planned(plan);
    hand_pieces(plan);
    planned_out_.clear();
}

} // namespace cli
