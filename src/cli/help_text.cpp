// The help text: what dydx does, its options, its input, its statuses, an example.
#include "cli/help_text.h"

#include "cli/thread_budget.h"

#ifndef DYDX_VERSION
// Used when the build does not define DYDX_VERSION, so that the file still compiles and --version
// prints "dydx unknown". A definition from the build has to be a quoted string, as version_line()
// appends it to a std::string; a bare 1.2 would not compile there.
#define DYDX_VERSION "unknown"
#endif

namespace cli {

namespace {

// The text, the default of --threads left out where `{threads}` stands.
constexpr std::string_view help_template = R"(Usage: dydx [OPTIONS] [INPUT]
Estimates dy/dx of sampled points, or a higher derivative or the smoothed value:
the least-squares polynomial through each window of neighbouring points. Reads
INPUT (standard input when INPUT is - or absent), one point per line, and writes
a line per window: the x of its centre and each y column's estimate. With no
argument at all, dydx asks its three questions.

Fit:
  -w, --window N       windows of 2 x (N / 2) + 1 points; N from 2 (default 2);
                       auto: the window chosen from the data (read twice)
                       auto-local: a window per centre around it
      --span S         windows of every point within S / 2 of the centre, in x
                       units, or in time (250ms, 90s, 5min, 2h, 1d) for time
                       stamps or a plain x with --x-unit; x in order; not -w;
                       auto: the span chosen from the data
      --order P        the polynomial's degree, 0 to 10 (default 1)
      --derivative D   the derivative, 0 (the smoothed value) to P (default 1)
      --edges RULE     none: full windows only (default); interp: the first
                       and last points too, from the nearest full window's
                       polynomial; shrink: the window cut to the data there
      --stderr         each estimate's standard error in the column after it
      --errors KIND    standard errors (as --stderr) of the kind classic
                       (default), hc0 or hc3: these two hold when the noise
                       varies along x
      --kernel K       weights by distance from the centre: uniform (default),
                       triangular, epanechnikov or tricube, 0 at the farthest
                       point of a window (at S / 2 with --span)
      --robust         each window's Tukey biweight fit, which a spike or a
                       mistyped reading does not move; classic errors only
      --per UNIT       estimates per s, min, h or d rather than per second of
                       time stamps, or per unit of a plain x with --x-unit
                       (refused without it): the D-th derivative converted
      --max-gap G      a new series where a column's x steps by more than G
                       (in x units, as --span takes them; its missing values
                       skipped): each piece fitted alone, its edges and all,
                       a piece too short for a window no line
      --x-unit UNIT    what one unit of a plain x counts: s, min, h or d (day
                       numbers with --x-unit d --per h give slopes per hour)
Columns and output:
  -x COL               the column of x: a number from 1, or a name in the
                       header line (default 1)
  -y COL,...           the y columns, each its own series: numbers, ranges
                       (2-5) or names, comma-separated (default 2); a name
                       holding a comma in double quotes (-y '"temp, C"'), or
                       alone: a text that is one name of the header is it
  -g, --group COL      each key of column COL (its text, unquoted) a series of
                       its own, its lines starting with the key (quoted if it
                       holds a separator or a quote; in the fields format
                       followed by a blank, quoted if it holds one); a line as
                       soon as its window is whole, in input order per key;
                       an empty key leaves its line out
  -o, --output FILE    write FILE (- is standard output); a new file appears,
                       whole, only when the run succeeds; a device or a pipe
                       is written as it is (default: standard output)
      --force          let -o replace an existing file, once the new one is
                       complete; a failed run leaves the old one as it was
      --format FORMAT  csv, tsv or semicolons: the shortest exact numbers under
                       a header (x,dydx; or d2_temp, se_d2_temp, ...); fields:
                       24-column number fields, as the dialogue writes; json:
                       JSON Lines, an object a line keyed by csv's header, null
                       where csv has no number (default: as the input
                       separates its fields)
      --crlf           end lines with CR LF
      --missing RULE   skip: leave out a line whose x is missing and a missing y
                       (default; with several y columns each column keeps the
                       rows where it has a value, and its fields are empty
                       where it has no estimate); error: end the run at the
                       first one
      --delimiter C    fields separated by the character C (tab: a tab)
      --decimal-comma  numbers read and written 20,5 (fields not separated by
                       commas; csv output keeps the point)
      --time-format F  x's time stamps in F, read and written back in it: %Y
                       %m %d %H %M %S, %j the day of the year, %f a fraction,
                       %z the zone, %s seconds since 1970, %% ('%d/%m/%Y %H:%M',
                       %Y%m%d); without it, x of ISO 8601 stamps
      --threads N      threads to use (default: the processors dydx may use,
                       less two for reading and writing beyond 4, at most
                       {threads})
  -q, --quiet          no progress line, no note of an empty result or of the
                       missing values left out
  -h, --help           this text
  -V, --version        the version

Input: UTF-8 (its byte-order mark taken off), fields separated by blanks or
tabs, by commas or by semicolons, as the first data line shows; lines end in
LF, CR LF or CR; "quoted fields" may hold separators, line ends and doubled
quotes (a quote opens them only at a field's start, else it is a character);
blank lines and lines starting with # are skipped; a first line whose x and y
fields hold no number or time stamp is a header. Numbers: 12, -3.5, .5,
6.02e23, inf. Missing: an empty field, NA, N/A, NaN, null, None. An x whose
first value is an ISO 8601 time stamp (2026-12-18T10:00:00Z, 2026-12-18
10:00:00.25+01:00; no zone is UTC; with blanks between fields, a T between
date and time) is read exactly, to the nanosecond, and written back in UTC
(2026-12-18T09:00:00.25Z), its fraction's digits up to the last not zero.

Exit status: 0 done (a run with no line says why on standard error); 2 usage
error, a column not in the header or in it twice, --per on a plain x without
--x-unit; 9 permission denied, or a folder; 10 the output exists, or is the
input; 22 a line longer than 64 MiB or too long for the memory; 29 no such file;
30 another refusal of an open; 38 write error; 39 read error; 41 out of memory;
42 no such device; 43 a name the system refuses; 59 not a number or too few
fields, x going back, a bad time stamp, a missing value with --missing error,
quotes never closed, or UTF-16 or UTF-32 text; 64 a number out of range. A
signal that ends a process ends dydx the same way, its temporary file removed
first.

Examples:
  dydx -w 10 -x time -y flow data.csv | gnuplot -e "set terminal pngcairo;
      set output 'flow.png'; set datafile separator ','; plot '-' skip 1 w l"
  dydx -w 20 --order 2 --derivative 2 -x time -y flow data.csv  # d2y/dx2
  dydx -w 30 --order 3 --derivative 0 --edges shrink data.csv   # smoothed y
  dydx -w auto --order 2 -x t -y level noisy.csv  # the window from the data
  dydx --span 5min -x time -y temp,pressure data.csv  # 5-minute windows
  dydx -w 10 -x time -y temp --per h log.csv  # ISO 8601 time, slopes per hour
  dydx -w 10 --stderr data.csv  # each slope, then its standard error
  dydx -w 6 --robust -x t -y temp spike.csv  # slopes through a spike
  dydx -w 4 --errors hc3 -x t -y temp walk.csv  # errors for uneven noise
  dydx -w 10 --max-gap 600 -x time data.csv  # no window across a 10-minute gap
  dydx -w 10 -x time -g station -y temp data.csv  # one series per station
  dydx -x day --x-unit d --per h data.csv  # day numbers, slopes per hour
  dydx --time-format '%d/%m/%Y %H:%M' -x when log.csv  # 18/12/2026 10:00
)";

// Builds the help text by putting the value of most_default_threads in the template's slot, so the
// number shown follows the constant when that changes and the text needs no edit. help_text()
// calls it once and keeps the result.
std::string with_thread_default() {
    // Must match the template's placeholder letter for letter, braces included; whoever renames
    // one has to rename the other.
    constexpr std::string_view slot = "{threads}";
    // An editable copy: the template is a constant view of a string literal, which cannot be
    // changed in place.
    std::string text(help_template);
    // Replaces the first occurrence alone, which is enough while the template has one slot; a
    // second would be printed as it stands. Were the slot gone from the template, find would give
    // npos and replace would throw std::out_of_range on the first request for help. The number may
    // be shorter or longer than the slot's 9 characters: the slot stands at the end of its line,
    // before the closing parenthesis, so no column of the text shifts. A value of 13 would read
    // "at most" and, on the next line, "13)".
    text.replace(text.find(slot), slot.size(), std::to_string(most_default_threads));
    return text;
}

} // namespace

// Returns a view, not a copy, of a string that lives until the program's static objects are
// destroyed, so a caller may keep it during the run without owning anything.
std::string_view help_text() {
    // Static, so the text is built on the first call and a run that never shows the help does not
    // pay for it. The language makes this initialisation safe against concurrent first calls.
    // Without `static` the returned view would point into a string destroyed at the return.
    static const std::string text = with_thread_default();
    return text;
}

// Returns a string of its own, unlike help_text(), so a caller that takes a view of it must use
// that view while the string lives; run_command_line does so within one call expression.
std::string version_line() {
    // The leading std::string makes each + a string concatenation, as two literals cannot be
    // added. The line end belongs to the text because shown() writes the bytes as they are and
    // adds none.
    return std::string("dydx ") + DYDX_VERSION + "\n";
}

// Joins the problem and the pointer to --help in one line, which run_command_line returns with
// usage_status. The problem comes first and should have no closing punctuation or line end, since
// a semicolon follows it directly: "no such option" becomes "no such option; usage: dydx [OPTIONS]
// [INPUT] (dydx --help lists them)".
std::string usage_error_text(std::string_view problem) {
    // The view is copied into a string first, so the result does not depend on the lifetime of the
    // text that `problem` points to. An empty problem would leave a line that starts with the
    // semicolon.
    return std::string(problem) + "; usage: dydx [OPTIONS] [INPUT] (dydx --help lists them)";
}

} // namespace cli
