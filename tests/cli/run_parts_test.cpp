// The parts of the streaming run alone: the chunk source settles the layout on the first
// lines however small the reads and parses every point; the sequencer keeps to the rings
// until the first gap of --max-gap and hands the rows over there, every point's line taken
// once; the ordered writer writes texts and gathered texts in order and words a refused
// write.
#include "cli/chunk_sequencer.h"
#include "cli/chunk_source.h"
#include "cli/options.h"
#include "cli/ordered_writer.h"
#include "parse_args.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

cli::options chosen(std::vector<std::string> args) {
    cli::parsed_options parsed = parse_args(std::move(args));
    EXPECT_EQ(parsed.what, cli::request::run) << parsed.problem;
    return parsed.chosen;
}

// A file of `text`, opened for reading, as the run's input.
struct input_file {
    explicit input_file(const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        ends.input_fd = platform::open_for_reading(path.c_str()).fd;
        ends.input_name = "in.csv";
    }
    ~input_file() {
        platform::close_file(ends.input_fd);
        std::remove(path.c_str());
    }
    // A file of the test's own: ctest runs each test of this program beside the others.
    std::string path = testing::TempDir() + "run_parts_" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv";
    cli::stream_ends ends{};
};

std::string lines(int from, int to, double step) {
    std::string text;
    for (int i = from; i < to; ++i)
        text += std::to_string(i * step) + "," + std::to_string(i % 7) + "\n";
    return text;
}

TEST(ChunkSource, SettlesTheLayoutAndParsesEveryPointInSmallReads) {
    input_file in("# a comment\n\ntime,level\n" + lines(0, 300, 0.5));
    ASSERT_GE(in.ends.input_fd, 0);
    const cli::options o = chosen({"-x", "time", "-y", "level", "in.csv"});
    cli::chunk_source source(o, in.ends, 64);
    std::size_t points = 0;
    bool ended = false;
    for (int chunk = 0; !ended; ++chunk) {
        cli::source_chunk c;
        ended = source.read(c);
        ASSERT_FALSE(c.problem) << chunk;
        ASSERT_FALSE(c.read_failure) << chunk;
        cli::chunk_source::parse(c);
        ASSERT_FALSE(c.parsed.error) << chunk;
        points += c.parsed.x.size();
        if (!c.parsed.x.empty()) {
            EXPECT_EQ(c.layout.y_names, std::vector<std::string>{"level"});
            EXPECT_EQ(c.style.format, cli::output_format::csv); // as the input's commas
        }
        EXPECT_EQ(ended, c.last);
    }
    EXPECT_EQ(points, 300u);
}

TEST(ChunkSequencer, TheRingsUntilTheFirstGapThenTheRows) {
    // Steps of 0.5, then one of 10 after row 200: the gap of --max-gap 2.
    input_file in(lines(0, 200, 0.5) + lines(220, 400, 0.5));
    const cli::options o = chosen({"-w", "4", "--edges", "shrink", "--max-gap", "2", "in.csv"});
    cli::chunk_source source(o, in.ends, 256);
    std::atomic<std::int64_t> copied{0};
    cli::chunk_sequencer sequencer(o, in.ends.input_name, copied);
    std::size_t lines_taken = 0;
    bool by_rows_seen = false, ended = false;
    while (!ended) {
        cli::sequenced_chunk c;
        ended = source.read(c);
        cli::chunk_source::parse(c);
        const bool gap_here = !c.parsed.x.empty() && c.parsed.x.back() >= 110;
        sequencer.sequence(c);
        ASSERT_FALSE(c.failure);
        if (!by_rows_seen && !gap_here) {
            EXPECT_FALSE(c.by_rows) << c.parsed.x.front();
        }
        by_rows_seen = by_rows_seen || c.by_rows;
        lines_taken +=
            c.by_rows ? c.plan.lines.size() : (c.batches.empty() ? 0 : c.batches[0].centres.size());
        copied -= c.copied_points;
    }
    EXPECT_TRUE(by_rows_seen);
    EXPECT_EQ(lines_taken, 380u); // --edges shrink: a line for every point of both pieces
    EXPECT_EQ(sequencer.points(), 380);
    EXPECT_EQ(copied.load(), 0);
}

TEST(OrderedWriter, WritesInOrderAndWordsARefusal) {
    const std::string path = testing::TempDir() + "run_parts_out.txt";
    std::remove(path.c_str());
    platform::open_outcome opened = platform::create_new(path.c_str(), true);
    ASSERT_GE(opened.fd, 0);
    cli::stream_ends ends{};
    ends.output_fd = opened.fd;
    ends.output_name = "out.txt";
    {
        cli::ordered_writer writer(ends);
        EXPECT_FALSE(writer.write(std::string_view("x,dydx\n")));
        EXPECT_FALSE(writer.write(std::string_view()));
        const std::string_view parts[] = {"1,2\n", "", "3,4\n"};
        EXPECT_FALSE(writer.write(std::span<const std::string_view>(parts)));
    }
    platform::close_file(opened.fd);
    std::ifstream back(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "x,dydx\n1,2\n3,4\n");
    std::remove(path.c_str());

    ends.output_fd = -1; // no such descriptor: the write is refused
    cli::ordered_writer refused(ends);
    const std::optional<cli::run_outcome> end = refused.write(std::string_view("1,2\n"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->message.rfind("out.txt: ", 0), 0u) << end->message;
    EXPECT_FALSE(end->output_closed);
}

} // namespace
