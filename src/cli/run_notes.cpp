// The wording of a run's closing note.
#include "cli/run_notes.h"

#include "fit/fit_request.h"
#include "number/shortest_double.h"

namespace cli {

namespace {

std::string shortest(double value) {
    char digits[32];
    // Building from a pointer and the returned length means the buffer needs no terminating null.
    return std::string(digits, number::write_shortest_double(digits, value));
}

std::string count(std::int64_t n, const char* one, const char* many) {
    // Only exactly 1 takes the singular, so 0 would read as plural; both wordings bring their own
    // leading space.
    return std::to_string(n) + (n == 1 ? one : many);
}

std::string why_no_line(const run_tally& tally, const options& chosen) {
    // Lines left out for a missing value held points, just none with every value.
    if (tally.points == 0)
        return tally.missing_x + tally.missing_y + tally.missing_key > 0
                   ? "no point has a value"
                   : "the input holds no point";
    const std::string points = count(tally.points, " point", " points");
    const bool split = chosen.group || chosen.max_gap; // into series of fewer points
    // A half width h stands for a window of 2h + 1 points: with h = 3 and 5 unsplit points the
    // text is "its 5 points are fewer than the 7 of a window".
    if (const auto h = fit::point_half_width(chosen.fit))
        return split ? "no series of its " + points + " (by key or between gaps) has the " +
                           std::to_string(2 * *h + 1) + " of a window"
                     : "its " + points + (tally.points == 1 ? " is" : " are") + " fewer than the " +
                           std::to_string(2 * *h + 1) + " of a window";
    // Reached only when the fit gives no half width in points, so the span is dereferenced
    // unchecked here and below and must be set.
    if (split)
        return "no window of x span " + shortest(*chosen.fit.span) + " fits in a series of its " +
               points + " (by key or between gaps)";
    return "no window of x span " + shortest(*chosen.fit.span) + " fits in its " + points;
}

std::string left_out_note(const run_tally& tally) {
    std::string note;
    if (tally.missing_x > 0)
        note = count(tally.missing_x, " line with a missing x", " lines with a missing x");
    if (tally.missing_key > 0)
        note += (note.empty() ? "" : " and ") +
                count(tally.missing_key, " line with a missing key", " lines with a missing key");
    if (tally.missing_y > 0)
        note += (note.empty() ? "" : " and ") +
                count(tally.missing_y, " missing y value", " missing y values");
    // The prefix goes on before the unsettled windows are added, so it covers the missing counts
    // alone: one missing x and two unsettled windows give "left out 1 line with a missing x; 2
    // robust windows did not settle (their last step kept)".
    if (!note.empty()) note = "left out " + note;
    if (tally.unsettled > 0)
        note += (note.empty() ? "" : "; ") +
                count(tally.unsettled, " robust window did not settle",
                      " robust windows did not settle") +
                " (their last step kept)";
    return note;
}

} // namespace

std::string closing_note(const run_tally& tally, const options& chosen) {
    const std::string left_out = left_out_note(tally);
    // Once a line was written the reason is skipped, and the result is empty if nothing was left
    // out or unsettled.
    if (tally.lines_written) return left_out;
    return "no output line: " + why_no_line(tally, chosen) + (left_out.empty() ? "" : "; ") +
           left_out;
}

} // namespace cli
