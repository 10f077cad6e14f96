// The options: each one's value, grouping and the usage errors.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::request;

cli::parsed_options parse(std::vector<std::string> args) {
    args.insert(args.begin(), "dydx");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return cli::parse_options(static_cast<int>(args.size()), argv.data());
}

TEST(Options, Values) {
    cli::parsed_options p = parse({"-qw5", "--output=out.csv", "-x", "Time", "-y3", "--format",
                                   "tsv", "--crlf", "--edges=interp", "--threads", "3", "in.dat"});
    ASSERT_EQ(p.what, request::run) << p.problem;
    EXPECT_EQ(p.chosen.half_width, 2);
    EXPECT_TRUE(p.chosen.quiet);
    EXPECT_EQ(p.chosen.output, "out.csv");
    EXPECT_EQ(p.chosen.x.name, "Time");
    EXPECT_EQ(p.chosen.y.number, 3u);
    EXPECT_EQ(p.chosen.style.format, cli::output_format::tsv);
    EXPECT_TRUE(p.chosen.style.crlf);
    EXPECT_EQ(p.chosen.edges, cli::edge_mode::interp);
    EXPECT_EQ(p.chosen.threads, 3u);
    EXPECT_EQ(p.chosen.input, "in.dat");

    p = parse({"in.dat", "-w", "10"}); // options after the input too
    EXPECT_EQ(p.chosen.half_width, 5);
    EXPECT_EQ(parse({"--", "-w"}).chosen.input, "-w");
    EXPECT_EQ(parse({"-"}).chosen.input, "-");
    EXPECT_EQ(parse({"-w", "9223372036854775807"}).chosen.half_width, 4611686018427387903);
}

TEST(Options, NamesOfTheStreams) {
    // No input and "-" both read standard input; "" is a name, of a file that cannot exist.
    EXPECT_FALSE(parse({"-q"}).chosen.input.has_value());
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
    EXPECT_EQ(parse({"-V", "--bogus"}).what, request::version);
}

TEST(Options, UsageErrors) {
    const struct {
        std::vector<std::string> args;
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
        {{"--format", "xml"}, "--format: 'xml' is not fields, csv, tsv or semicolons"},
        {{"--edges", "extend"}, "--edges: 'extend' is not none or interp"},
        {{"--threads", "0"}, "--threads: '0' is not from 1 to 4096"},
        {{"-o", ""}, "--output: the name is empty"},
        {{"a", "b"}, "one input at most, 'b' is one more"},
        {{"--crlf=yes"}, "--crlf: takes no value"},
        {{"--cr=yes"}, "--cr: takes no value"},
        {{"--quiet=1"}, "--quiet: takes no value"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"-qw"}, "-w: a value is needed"},
        {{"--crlf", "-zq"}, "unknown option '-z'"}, // not the long option before it
    };
    for (const auto& row : rows) {
        cli::parsed_options p = parse(row.args);
        EXPECT_EQ(p.what, request::usage_error) << row.problem;
        EXPECT_EQ(p.problem, row.problem);
    }
}

} // namespace
