// The printers alone: one row batch (a key that needs quotes, a field with no estimate, a
// NaN, a decimal comma asked for) in every format, byte for byte; and the estimation step's
// row batch of a plan, its absent fields and its keys, against the rings' batch of the same
// series.
#include "cli/estimate_rows.h"
#include "cli/output/printer.h"
#include "fit/series_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

cli::row_batch two_lines(const std::string* first_key, const std::string* second_key) {
    cli::row_batch rows;
    rows.x = {0.5, 2};
    if (first_key) rows.keys = {first_key, second_key};
    rows.fields = 2;
    rows.values = {1.25, -3, std::nan(""), 0.1}; // field after field
    rows.present = {1, 1, 1, 0};
    return rows;
}

std::string printed(cli::output_format format, const cli::row_batch& rows, bool keyed,
                    bool decimal_comma = false) {
    cli::line_style style;
    style.format = format;
    style.decimal_comma = decimal_comma;
    std::unique_ptr<cli::printer> printer = cli::make_printer(format);
    cli::line_names names{{}, {"d1_a", "se \"a\""}};
    if (keyed) names.key = "site";
    std::string text = printer->begin(names, style);
    std::vector<char> out(3);                                  // too small: the printer grows it
    const std::size_t size = printer->lines(rows, style, out); // before out.data(): it moves
    text.append(out.data(), size);
    return text + printer->finish();
}

TEST(Printers, EveryFormatWritesTheBatchItsWay) {
    const std::string north = "no,rth", south = "south";
    const cli::row_batch keyed = two_lines(&north, &south);
    const cli::row_batch plain = two_lines(nullptr, nullptr);
    const struct {
        cli::output_format format;
        bool keyed, decimal_comma;
        std::string text;
    } cases[] = {
        {cli::output_format::csv, true, false,
         "site,x,d1_a,\"se \"\"a\"\"\"\n\"no,rth\",0.5,1.25,nan\nsouth,2,-3,\n"},
        {cli::output_format::csv, false, true, "x,d1_a,\"se \"\"a\"\"\"\n0.5,1.25,nan\n2,-3,\n"},
        {cli::output_format::semicolons, false, true,
         "x;d1_a;\"se \"\"a\"\"\"\n0,5;1,25;nan\n2;-3;\n"},
        {cli::output_format::tsv, true, false,
         "site\tx\td1_a\t\"se \"\"a\"\"\"\nno,rth\t0.5\t1.25\tnan\nsouth\t2\t-3\t\n"},
        {cli::output_format::json, true, true,
         "{\"site\":\"no,rth\",\"x\":0.5,\"d1_a\":1.25,\"se \\\"a\\\"\":null}\n"
         "{\"site\":\"south\",\"x\":2,\"d1_a\":-3,\"se \\\"a\\\"\":null}\n"},
        {cli::output_format::json, false, false,
         "{\"x\":0.5,\"d1_a\":1.25,\"se \\\"a\\\"\":null}\n{\"x\":2,\"d1_a\":-3,\"se "
         "\\\"a\\\"\":null}\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printed(c.format, c.keyed ? keyed : plain, c.keyed, c.decimal_comma), c.text)
            << c.text;
}

TEST(Printers, FieldsHaveNoHeaderAndNaNWhereNoEstimate) {
    const std::string key = "a b";
    const std::string text = printed(cli::output_format::fields, two_lines(&key, &key), true);
    const std::size_t line = 6 + 3 * 24 + 1; // "a b" quoted and a blank, three fields, LF
    ASSERT_EQ(text.size(), 2 * line) << text;
    EXPECT_EQ(text.substr(0, 6), "\"a b\" ");
    // The absent field as the NaN estimate of the line before.
    EXPECT_EQ(text.substr(2 * line - 25, 24), text.substr(line - 25, 24));
    EXPECT_NE(text.substr(line - 25, 24).find("NaN"), std::string::npos) << text;
}

TEST(Printers, JsonEscapesKeysAndNamesAndNullsInfinities) {
    const std::string key = std::string("t\tq\"b\\\x01") + "\xc3\xa9";
    cli::row_batch rows;
    rows.x = {INFINITY};
    rows.keys = {&key};
    rows.fields = 1;
    rows.values = {-INFINITY};
    cli::line_style style;
    style.format = cli::output_format::json;
    style.crlf = true;
    std::unique_ptr<cli::printer> printer = cli::make_printer(cli::output_format::json);
    EXPECT_EQ(printer->begin({std::string("k\n"), {"v"}}, style), "");
    std::vector<char> out;
    const std::size_t size = printer->lines(rows, style, out);
    EXPECT_EQ(std::string(out.data(), size),
              "{\"k\\u000a\":\"t\\u0009q\\\"b\\\\\\u0001\xc3\xa9\",\"x\":null,\"v\":null}\r\n");
}

// A plan reading every other centre of a ring's batch: its lines those estimates, an absent
// column's fields absent, its keys kept.
TEST(EstimationStep, APlanReadsTheEstimatesTheRingsGive) {
    fit::fit_request request;
    request.half_width = 1;
    request.errors = true;
    fit::series_ring ring(request);
    std::vector<double> x, y;
    for (int i = 0; i < 9; ++i) {
        x.push_back(i);
        y.push_back(i * i * 0.5);
    }
    ring.push(x, y);
    ring.finish();
    std::vector<fit::ring_batch> batches(1);
    ring.take(batches[0], ring.ready());
    cli::row_batch whole;
    cli::estimate_rings(batches, whole);
    ASSERT_EQ(whole.lines(), 7u);
    ASSERT_EQ(whole.fields, 2u);

    const std::string key = "k";
    cli::line_plan plan;
    plan.y_columns = 2;
    plan.add(batches[0]);
    for (std::int64_t i = 0; i < 7; i += 2) {
        plan.lines.push_back({&key, whole.x[static_cast<std::size_t>(i)]});
        plan.columns.push_back({0, i});
        plan.columns.push_back({});
    }
    cli::row_batch rows;
    cli::estimate_scratch scratch;
    cli::estimate_plan(plan, rows, scratch);
    ASSERT_EQ(rows.lines(), 4u);
    ASSERT_EQ(rows.fields, 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows.keys[i], &key);
        EXPECT_EQ(rows.x[i], whole.x[2 * i]);
        for (std::size_t f = 0; f < 2; ++f) {
            EXPECT_TRUE(rows.has(i, f));
            EXPECT_EQ(rows.value(i, f), whole.value(2 * i, f)) << i << " " << f;
            EXPECT_FALSE(rows.has(i, f + 2));
        }
    }
}

} // namespace
