// The choosing reading: the input's lines through the same layout finder and chunk parser as
// the run, each series' points gathered until it ends, then its window chosen.
#include "cli/window_choice_pass.h"

#include "cli/column_names.h"
#include "cli/common/time_x.h"
#include "cli/input/chunk_parser.h"
#include "cli/input/chunk_reader.h"
#include "cli/input/layout_lines.h"
#include "cli/x_units.h"
#include "fit/window_choice_local.h"
#include "fit/window_schedule.h"
#include "number/shortest_double.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <optional>
#include <string_view>

namespace cli {

namespace {

std::string shortest(double value) {
    char text[number::shortest_double_bytes];
    return {text, number::write_shortest_double(text, value)};
}

// One series not yet ended: its points so far (at most the choice's own limit).
struct open_series {
    std::string base;       // the column's label, and the key's
    std::string label;      // and the piece's
    std::size_t column = 0; // of the y columns
    std::string key;        // "" without -g
    std::int32_t piece = 0; // the pieces before it in the key's column
    std::vector<double> x, y;
    std::int64_t seen = 0;
    std::optional<double> last_x;
    bool stopped = false; // x went back: the run refuses the line, the choice ends here
    // With time stamps: the last x's exact count; x measured from `base`, the exact count of
    // the first point when it lies 2^52 ns or more from the first stamp (the doubles of the
    // counts rounded), else 0 (those doubles).
    std::int64_t last_exact = 0, x_base = 0;
};

class series_gatherer {
  public:
    series_gatherer(const options& chosen, unsigned threads) : chosen_(chosen), threads_(threads) {
        measure_ = chosen.auto_window.value_or(fit::window_measure::points);
    }

    // Takes the chunk's points; false once a point shows that the run ends there.
    bool take(const parsed_chunk& parsed, const input_layout& layout) {
        if (!settled_) settle(layout);
        std::size_t key_start = 0;
        for (std::size_t j = 0; j < parsed.x.size(); ++j) {
            std::string_view key;
            if (chosen_.group) {
                key = std::string_view(parsed.key_bytes)
                          .substr(key_start, parsed.key_ends[j] - key_start);
                key_start = parsed.key_ends[j];
            }
            std::vector<open_series>& columns = columns_of(key);
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const double y = c == 0 ? parsed.y[j] : parsed.more_y[c - 1][j];
                if (std::isnan(y)) continue;
                const std::int64_t* exact = parsed.x_exact.empty() ? nullptr : &parsed.x_exact[j];
                if (!push(columns[c], parsed.x[j], exact, y, layout) && !chosen_.group)
                    return false;
            }
        }
        return true;
    }

    window_pass finish() {
        for (auto& [key, columns] : open_)
            for (open_series& s : columns)
                close(s);
        pass_.x_time = x_time_;
        return std::move(pass_);
    }

  private:
    void settle(const input_layout& layout) {
        settled_ = true;
        x_time_ = layout.x_time;
        labels_ = y_labels(layout);
        max_gap_ = in_x_units(chosen_, layout.x_time).max_gap;
    }

    std::vector<open_series>& columns_of(std::string_view key) {
        auto found = open_.find(key);
        if (found != open_.end()) return found->second;
        std::vector<open_series> columns(labels_.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            columns[c].base = labels_[c] + (chosen_.group ? " key " + std::string(key) : "");
            columns[c].column = c;
            columns[c].key = key;
        }
        return open_.emplace(std::string(key), std::move(columns)).first->second;
    }

    bool push(open_series& s, double x, const std::int64_t* exact, double y,
              const input_layout& layout) {
        if (s.stopped) return false;
        if (s.last_x && (x < *s.last_x || (exact && *exact < s.last_exact))) {
            s.stopped = true;
            return false;
        }
        if (s.last_x && max_gap_ && exact_step(*s.last_x, s.last_exact, x, exact) > *max_gap_) {
            close(s);
            s = open_series{s.base, {}, s.column, s.key, s.piece + 1, {}, {}, 0, {}, false};
        }
        if (s.seen == 0) {
            s.label = s.base + (max_gap_ ? " from x " + x_text(layout, x, exact) : "");
            s.x_base = 0;
            if (exact && is_exact_x(*exact) && std::abs(*exact) >= std::int64_t{1} << 52)
                s.x_base = *exact;
        }
        s.last_x = x;
        if (exact) s.last_exact = *exact;
        ++s.seen;
        if (static_cast<std::int64_t>(s.x.size()) < tuning_.most_points) {
            s.x.push_back(s.x_base == 0                 ? x
                          : exact && is_exact_x(*exact) ? static_cast<double>(*exact - s.x_base)
                                                        : x - static_cast<double>(s.x_base));
            s.y.push_back(y);
        }
        return true;
    }

    void close(open_series& s) {
        if (s.x.empty()) return;
        const auto points = static_cast<std::int64_t>(s.x.size());
        if (chosen_.auto_local) {
            close_local(s, points);
        } else {
            const fit::window_choice choice =
                fit::choose_window(chosen_.fit, measure_, s.x, s.y, threads_, tuning_);
            pass_.series.push_back({s.label, points, choice});
            pass_.windows.add(s.column, s.key, s.piece, choice);
        }
        s.x = {};
        s.y = {};
    }

    // -w auto-local: the series' window per centre, kept as runs of rungs.
    void close_local(const open_series& s, std::int64_t points) {
        const fit::local_windows local =
            fit::choose_local_windows(chosen_.fit, s.x, s.y, threads_, {}, tuning_);
        auto schedule = std::make_shared<const fit::window_schedule>(fit::schedule_of(local));
        series_window chosen{s.label, points, local.global};
        // A series too short for the rungs (the narrowest the order takes) keeps one window.
        if (!fit::schedule_is_sound(*schedule, chosen_.fit.order)) {
            pass_.series.push_back(chosen);
            pass_.windows.add(s.column, s.key, s.piece, local.global);
            return;
        }
        chosen.narrowest = chosen.widest = 2 * schedule->half_width_of_run(0) + 1;
        for (std::size_t k = 0; k < schedule->run_first.size(); ++k) {
            const std::int64_t w = 2 * schedule->half_width_of_run(k) + 1;
            chosen.narrowest = std::min(chosen.narrowest, w);
            chosen.widest = std::max(chosen.widest, w);
        }
        pass_.series.push_back(chosen);
        pass_.windows.add(s.column, s.key, s.piece, local.global, std::move(schedule));
    }

    const options& chosen_;
    unsigned threads_;
    fit::window_measure measure_;
    fit::window_choice_tuning tuning_;
    bool settled_ = false, x_time_ = false;
    std::vector<std::string> labels_;
    std::optional<double> max_gap_;
    std::map<std::string, std::vector<open_series>, std::less<>> open_;
    window_pass pass_;
};

// The scale of a choice: its points, or its span.
double scale_of(const fit::window_choice& choice) {
    return choice.half_width ? static_cast<double>(2 * *choice.half_width + 1) : *choice.span;
}

// As the option would give it: -w N, or --span S (seconds for time stamps).
std::string window_text(bool x_time, const fit::window_choice& choice) {
    if (choice.half_width) return "-w " + std::to_string(2 * *choice.half_width + 1);
    return "--span " + (x_time ? shortest(*choice.span / 1e9) + "s" : shortest(*choice.span));
}

} // namespace

window_pass choose_series_windows(const options& chosen, int fd, unsigned threads,
                                  std::size_t read_bytes) {
    chunk_reader reader(fd, read_bytes);
    reader.set_delimiter(chosen.reading.delimiter.value_or(0));
    layout_finder finder(chosen.x, chosen.y.front(), {chosen.y.begin() + 1, chosen.y.end()},
                         chosen.reading, chosen.group, chosen.y_text);
    series_gatherer gatherer(chosen, threads);
    chunk_text text;
    parsed_chunk parsed;
    bool last = false, settled = false;
    std::int64_t layout_lines_taken = 0;
    std::optional<double> last_x;
    try {
        while (!last) {
            if (reader.next(text, last) != 0) break;
            std::size_t from = 0;
            if (!settled) {
                layout_lines first = take_layout_lines(finder, {text.bytes.data(), text.size},
                                                       layout_lines_taken, last);
                if (first.problem) break;
                from = first.parse_from;
                settled = first.settled;
                layout_lines_taken += first.lines;
                if (!settled) continue;
            } else if (!finder.layout().x_decided) {
                look_for_first_x(finder, {text.bytes.data(), text.size});
            }
            parse_chunk({text.bytes.data() + from, text.size - from}, finder.layout(), parsed);
            // Without keys, x goes back across chunks only where the run ends.
            if (!chosen.group && last_x && !parsed.x.empty() && parsed.x.front() < *last_x) break;
            if (!parsed.x.empty()) last_x = parsed.x.back();
            if (!gatherer.take(parsed, finder.layout()) || parsed.error) break;
        }
    } catch (const std::bad_alloc&) {
        // The second reading meets the same line and reports it.
    }
    return gatherer.finish();
}

options with_chosen_window(options chosen, const window_pass& pass) {
    if (pass.series.empty()) return chosen;
    double largest = 0;
    for (const series_window& s : pass.series)
        largest = std::max({largest, scale_of(s.choice), static_cast<double>(s.widest)});
    if (chosen.auto_window == fit::window_measure::points) {
        chosen.fit.half_width = std::llround((largest - 1) / 2);
        return chosen;
    }
    chosen.fit.span = largest;
    chosen.span_text = shortest(largest) + (pass.x_time ? "ns" : "");
    return chosen;
}

std::string window_note(const options& fitted, const window_pass& pass) {
    if (pass.series.empty()) return {};
    constexpr std::size_t shown = 8;
    const std::string word = fitted.auto_local                                   ? "-w auto-local"
                             : fitted.auto_window == fit::window_measure::points ? "-w auto"
                                                                                 : "--span auto";
    std::string note = word + " chose ";
    for (std::size_t i = 0; i < pass.series.size() && i < shown; ++i) {
        const series_window& s = pass.series[i];
        note += (i == 0 ? "" : ", ") + window_text(pass.x_time, s.choice) + " for " + s.label;
        if (s.narrowest != s.widest)
            note += " (windows " + std::to_string(s.narrowest) + " to " + std::to_string(s.widest) +
                    " along it)";
    }
    if (pass.series.size() > shown)
        note += " and more (" + std::to_string(pass.series.size()) + " series)";
    return note;
}

} // namespace cli
