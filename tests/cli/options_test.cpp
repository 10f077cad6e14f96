// The options: each one's value, grouping and the usage errors.
#include "cli/options.h"
#include "cli/x_units.h"
#include "parse_args.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using cli::request;

// Takes the list by value and moves it on, since parse_args puts the program's name in front and
// hands out writable pointers into the strings. A table row copied in here keeps its own
// arguments, which the loops below still print when a check fails.
cli::parsed_options parse(std::vector<std::string> args) {
    return parse_args(std::move(args));
}

TEST(Options, Values) {
    // One command line mixes the spellings of a value: -qw5 is the valueless -q followed by -w
    // with the rest of the word as its value, -y3 has its value attached, and long options take
    // theirs after an equals sign or as the next argument.
    cli::parsed_options p = parse({"-qw5", "--output=out.csv", "-x", "Time", "-y3", "--format",
                                   "tsv", "--crlf", "--edges=interp", "--threads", "3", "in.dat"});
    // Stops the test when the line was refused and prints the reason, so that the checks below do
    // not fail one by one for the same cause.
    ASSERT_EQ(p.what, request::run) << p.problem;
    // The window is kept as points on each side of the centre, by whole division: 5 gives 2.
    EXPECT_EQ(p.chosen.fit.half_width, 2);
    EXPECT_TRUE(p.chosen.quiet);
    EXPECT_EQ(p.chosen.output, "out.csv");
    // A column given as text that is no number is kept by name, while -y3 below sets the number
    // instead.
    EXPECT_EQ(p.chosen.x.name, "Time");
    ASSERT_EQ(p.chosen.y.size(), 1u);
    EXPECT_EQ(p.chosen.y[0].number, 3u);
    EXPECT_EQ(p.chosen.style.format, cli::output_format::tsv);
    EXPECT_TRUE(p.chosen.style.crlf);
    EXPECT_EQ(p.chosen.fit.edges, fit::edge_rule::interp);
    EXPECT_EQ(p.chosen.threads, 3u);
    EXPECT_EQ(p.chosen.input, "in.dat");

    p = parse({"in.dat", "-w", "10"}); // options after the input too
    // An even window halves exactly, 10 to 5, so 10 and 11 would give the same half width.
    EXPECT_EQ(p.chosen.fit.half_width, 5);
    // After -- nothing is read as an option, so -w names the input here; without it the same word
    // would be refused for its missing value.
    EXPECT_EQ(parse({"--", "-w"}).chosen.input, "-w");
    EXPECT_EQ(parse({"-"}).chosen.input, "-");
    // The largest 64-bit signed number is still accepted: 2^63 - 1 halves to 2^62 - 1. One more is
    // refused as too large in UsageErrors.
    EXPECT_EQ(parse({"-w", "9223372036854775807"}).chosen.fit.half_width, 4611686018427387903);
}

TEST(Options, TheFit) {
    cli::parsed_options p =
        parse({"--order=3", "--derivative", "2", "--span", "2.5", "--edges", "shrink", "--stderr"});
    ASSERT_EQ(p.what, request::run) << p.problem;
    EXPECT_EQ(p.chosen.fit.order, 3);
    EXPECT_EQ(p.chosen.fit.derivative, 2);
    EXPECT_EQ(p.chosen.fit.span, 2.5);
    // A span and a window exclude each other, so giving the span must leave the half width unset
    // rather than at some default.
    EXPECT_FALSE(p.chosen.fit.half_width);
    EXPECT_EQ(p.chosen.fit.edges, fit::edge_rule::shrink);
    EXPECT_TRUE(p.chosen.fit.errors);
    // Durations are seconds of x as read; a time x counts nanoseconds, so once x is known
    // they are read again in them (exactly), and --per scales the d-th derivative from per
    // nanosecond by the unit's nanoseconds^d. A plain x counts what --x-unit says.
    const struct {
        // The second argument labels a failure in the loop below, so a row needs at least two
        // arguments.
        std::vector<std::string> args;
        bool x_time;
        // The span as parsed, the same span in units of x, and the factor for the estimates. With
        // x in days, 2h is 7200 s, then 7200 / 86400 = 1/12 day, and a slope per day becomes one
        // per hour by 1/24. A second derivative squares the factor: per day to per minute is (60 /
        // 86400)^2. A derivative of 0 has no unit of x in it, so its factor stays 1.
        double span, in_x, scale;
    } durations[] = {
        {{"--span", "90s"}, true, 90, 90e9, 1e9},
        {{"--span", "5min", "--per", "min"}, true, 300, 300e9, 60e9},
        {{"--span", "2h", "--per", "h", "--order", "2", "--derivative", "2"},
         true,
         7200,
         7200e9,
         3600e9 * 3600e9},
        {{"--span", "1d", "--per", "d", "--derivative", "0", "--order", "0"},
         true,
         86400,
         864e11,
         1},
        {{"--span", "250ms"}, true, 0.25, 2.5e8, 1e9},
        {{"--span", "0.1s"}, true, 0.1, 1e8, 1e9},
        {{"--span", "90"}, false, 90, 90, 1},
        {{"--span", "2h", "--x-unit", "d", "--per", "h"}, false, 7200, 7200.0 / 86400, 1.0 / 24},
        {{"--span", "3", "--x-unit", "d", "--per", "min", "--order", "2", "--derivative", "2"},
         false,
         3,
         3,
         3600.0 / (86400.0 * 86400)},
    };
    for (const auto& row : durations) {
        p = parse(row.args);
        ASSERT_EQ(p.what, request::run) << p.problem;
        // Compared exactly, not within a tolerance. A bare number carries no unit, so the 3 of the
        // last row stays 3 although its x counts days.
        EXPECT_EQ(p.chosen.fit.span, row.span);
        cli::x_lengths lengths = cli::in_x_units(p.chosen, row.x_time);
        EXPECT_EQ(lengths.fit.span, row.in_x) << row.args[1];
        EXPECT_EQ(lengths.estimate_scale, row.scale) << row.args[1];
        EXPECT_EQ(cli::x_unit_problem(p.chosen, row.x_time), "") << row.args[1];
    }
    // --per needs a unit of x, which time stamps have and plain numbers get from --x-unit.
    EXPECT_NE(cli::x_unit_problem(parse({"--per", "h"}).chosen, false), "");
    // The other way round: time stamps already have their unit, so naming one for them is a
    // problem.
    EXPECT_NE(cli::x_unit_problem(parse({"--x-unit", "h"}).chosen, true), "");
    // 100ms is 0.1 s, which is 1e8 of the nanoseconds a time x counts; the gap is converted along
    // with the span.
    EXPECT_EQ(cli::in_x_units(parse({"--max-gap", "100ms"}).chosen, true).max_gap, 1e8);
    EXPECT_EQ(parse({"--max-gap", "10min"}).chosen.max_gap, 600);
    p = parse({"-q"}); // today's slopes
    // One check for three settings: it fails as soon as any of them is set without having been
    // asked for.
    EXPECT_FALSE(p.chosen.fit.half_width || p.chosen.fit.span || p.chosen.fit.errors);
    EXPECT_EQ(p.chosen.fit.order, 1);
    EXPECT_EQ(p.chosen.fit.derivative, 1);
}

TEST(Options, YColumns) {
    const struct {
        const char* text;
        // The expected columns as number and name. A number of 0 marks a column chosen by name,
        // and an empty name one chosen by number. A range is spread out in place, so 2-4 gives
        // three entries, and a quoted "2" is a name, not column 2.
        std::vector<std::pair<std::size_t, std::string>> columns;
    } rows[] = {
        {"temp", {{0, "temp"}}},
        {"temp,pressure", {{0, "temp"}, {0, "pressure"}}},
        {"2-4,temp,7", {{2, ""}, {3, ""}, {4, ""}, {0, "temp"}, {7, ""}}},
        {"3-3", {{3, ""}}},
        {"flow-rate", {{0, "flow-rate"}}}, // not two numbers: a name
        {"2-x", {{0, "2-x"}}},
        {"\"temp, C\"", {{0, "temp, C"}}}, // a name with a comma, quoted as CSV quotes it
        {"\"say \"\"hi\"\"\",3,\"2\"", {{0, "say \"hi\""}, {3, ""}, {0, "2"}}},
    };
    for (const auto& row : rows) {
        cli::parsed_options p = parse({"-y", row.text});
        ASSERT_EQ(p.what, request::run) << row.text << ": " << p.problem;
        // The sizes must agree before the loop indexes both lists by the same k.
        ASSERT_EQ(p.chosen.y.size(), row.columns.size()) << row.text;
        for (std::size_t k = 0; k < row.columns.size(); ++k) {
            EXPECT_EQ(p.chosen.y[k].number, row.columns[k].first) << row.text;
            EXPECT_EQ(p.chosen.y[k].name, row.columns[k].second) << row.text;
        }
    }
}

TEST(Options, KeysAndGaps) {
    cli::parsed_options p = parse({"-g", "\"site, id\"", "--max-gap", "1e999", "-y", "3"});
    ASSERT_EQ(p.what, request::run) << p.problem;
    ASSERT_TRUE(p.chosen.group);
    EXPECT_EQ(p.chosen.group->name, "site, id");
    // 1e999 overflows to infinity, which a gap accepts as a limit that no gap exceeds; --span
    // refuses the same text.
    EXPECT_EQ(p.chosen.max_gap, std::numeric_limits<double>::infinity());
    p = parse({"--group=4", "--max-gap", "90", "-y", "3"});
    EXPECT_EQ(p.chosen.group->number, 4u);
    EXPECT_EQ(p.chosen.max_gap, 90);
    EXPECT_FALSE(parse({}).chosen.group || parse({}).chosen.max_gap);
}

TEST(Options, NamesOfTheStreams) {
    // No input and "-" both read standard input; "" is a name, of a file that cannot exist.
    EXPECT_FALSE(parse({"-q"}).chosen.input.has_value());
    // An unset input never equals a string, so this tells an empty name from no name at all.
    EXPECT_EQ(parse({""}).chosen.input, "");
    EXPECT_EQ(parse({"-o", "-"}).chosen.output, "-");
    EXPECT_FALSE(parse({"-q"}).chosen.output.has_value());
    EXPECT_FALSE(parse({"-q"}).chosen.force);
    EXPECT_TRUE(parse({"--force", "-o", "out"}).chosen.force);
    EXPECT_EQ(parse({"--format=semicolons"}).chosen.style.format, cli::output_format::semicolons);
    EXPECT_EQ(parse({"-q"}).chosen.style.format, cli::output_format::follow_input);
}

TEST(Options, Requests) {
    EXPECT_EQ(parse({"-h"}).what, request::help);
    EXPECT_EQ(parse({"--version"}).what, request::version);
    // The unknown option after -V does not turn the request into a usage error.
    EXPECT_EQ(parse({"-V", "--bogus"}).what, request::version);
}

TEST(Options, UsageErrors) {
    const struct {
        std::vector<std::string> args;
        // The whole message, compared exactly. A missing value is reported under the option as
        // typed, -w or --window, but a bad window value is always reported under --window, and a
        // bad key column under -g even when --group was typed.
        const char* problem;
    } rows[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-z"}, "unknown option '-z'"},
        {{"-w"}, "-w: a value is needed"},
        {{"--window"}, "--window: a value is needed"},
        {{"-w", "1"}, "--window: '1' makes no window: 2 or more"},
        {{"-w", "-4"}, "--window: '-4' makes no window: 2 or more"},
        {{"-w", "4x"}, "--window: '4x' is not a whole number"},
        {{"-w", "4.5"}, "--window: '4.5' is not a whole number"},
        {{"-w", "4e0"}, "--window: '4e0' is not a whole number"},
        {{"-w", ""}, "--window: '' is not a whole number"},
        {{"-w", "9223372036854775808"}, "--window: '9223372036854775808' is too large"},
        {{"-w", "99999999999999999999"}, "--window: '99999999999999999999' is too large"},
        {{"-w", "-99999999999999999999"},
         "--window: '-99999999999999999999' makes no window: 2 or more"},
        {{"-x", "0"}, "-x: '0' is no column"},
        {{"-y", ""}, "-y: '' is no column"},
        {{"--format", "xml"}, "--format: 'xml' is not fields, csv, tsv, semicolons or json"},
        {{"--edges", "extend"}, "--edges: 'extend' is not none, interp or shrink"},
        {{"--order", "2.5"}, "--order: '2.5' is not a whole number"},
        {{"--derivative", ""}, "--derivative: '' is not a whole number"},
        {{"--span", "5m"}, "--span: '5m': not a unit of time (ns, us, ms, s, min, h, d)"},
        {{"--span", "min"}, "--span: 'min' is not a number or a duration"},
        {{"--span", "5 min"}, "--span: '5 min' is not a number or a duration"},
        {{"--per", "m"}, "--per: 'm' is not s, min, h or d"},
        {{"--per", "ms"}, "--per: 'ms' is not s, min, h or d"},
        {{"-y", "a,,b"}, "-y: 'a,,b': '' is no column"},
        {{"-y", "2,0"}, "-y: '2,0': '0' is no column"},
        {{"-y", "5-2"}, "-y: '5-2' is no range: its first column is after its last"},
        {{"-y", "1-99999999999"}, "-y: '1-99999999999' has more than 4096 columns"},
        {{"-y", "\"temp, C"}, "-y: '\"temp, C': a quoted name must end in a quote"},
        {{"-y", "\"a\"b"}, "-y: '\"a\"b': a quoted name must end in a quote"},
        {{"-y", "\"a\","}, "-y: '\"a\",': '' is no column"},
        {{"-y", "\"\""}, "-y: '\"\"' is no column"},
        {{"-y", "2,\"\""}, "-y: '2,\"\"': '\"\"' is no column"},
        // The fit's own checks, with its texts.
        {{"--order", "11"}, "the order must be 0 to 10"},
        {{"--order", "-1"}, "the order must be 0 to 10"},
        {{"--order", "99999999999999999999"}, "the order must be 0 to 10"},
        {{"--order", "2", "--derivative", "3"}, "the derivative must not exceed the order"},
        {{"--derivative", "2"}, "the derivative must not exceed the order"}, // order 1
        {{"--derivative", "-1"}, "the derivative must not be negative"},
        {{"-w", "4", "--span", "2"}, "a window and a span exclude each other"},
        {{"--span", "0"}, "a span must be a positive finite number"},
        {{"--span", "-1"}, "a span must be a positive finite number"},
        {{"--span", "inf"}, "a span must be a positive finite number"},
        {{"--span", "nan"}, "a span must be a positive finite number"},
        {{"--span", "1e999"}, "a span must be a positive finite number"},
        {{"--span", "1e999d"}, "a span must be a positive finite number"},
        {{"--span", "-5min"}, "a span must be a positive finite number"},
        {{"--threads", "0"}, "--threads: '0' is not from 1 to 4096"},
        {{"-o", ""}, "--output: the name is empty"},
        {{"a", "b"}, "one input at most, 'b' is one more"},
        {{"--crlf=yes"}, "--crlf: takes no value"},
        {{"--cr=yes"}, "--cr: takes no value"},
        {{"--quiet=1"}, "--quiet: takes no value"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"-qw"}, "-w: a value is needed"},
        {{"--crlf", "-zq"}, "unknown option '-z'"}, // not the long option before it
        {{"--m", "skip"}, "'--m' is ambiguous: --missing, --max-gap"},
        {{"--max-gap", "0"}, "--max-gap: '0' is not above 0"},
        {{"--max-gap", "90x"}, "--max-gap: '90x': not a unit of time (ns, us, ms, s, min, h, d)"},
        {{"--max-gap", "-1min"}, "--max-gap: '-1min' is not above 0"},
        {{"-g", "1"}, "-g: the key column cannot be the x column"},
        {{"-y", "a,b", "--group", "b"}, "-g: the key column cannot be a y column"},
        {{"-g", "2-3"}, "-g: '2-3' is not one column"},
        {{"-g", "\"k"}, "-g: '\"k': a quoted name must end in a quote"},
    };
    for (const auto& row : rows) {
        cli::parsed_options p = parse(row.args);
        // Both checks go on after a failure, so a wrong outcome still shows the message that came
        // with it, and the remaining rows still run.
        EXPECT_EQ(p.what, request::usage_error) << row.problem;
        EXPECT_EQ(p.problem, row.problem);
    }
}

} // namespace
