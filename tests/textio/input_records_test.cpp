// Input line records: terminators, the end-of-file mark, the last line, long lines, read
// failures, and standard input never taken beyond the current line.
#include "textio/input_records.h"

#include "platform/posix/syscall_table.h"
#include "textio/memory_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using textio::next_record;
using textio::record_outcome;
using textio_test::memory_source;
using kind = record_outcome::kind;

// Every record of the connection up to end of file (which must then stay end of file).
std::vector<std::string> all_records(textio::connection& c) {
    std::vector<std::string> records;
    record_outcome got;
    while ((got = next_record(c)).result == kind::done)
        records.emplace_back(textio::current_record(c));
    EXPECT_EQ(got.result, kind::end_of_file);
    EXPECT_EQ(next_record(c).result, kind::end_of_file);
    return records;
}

struct records_case {
    std::string bytes;
    std::vector<std::string> records;
};

std::vector<records_case> records_cases() {
    std::string long_line(100000, 'x');
    return {
        {"1 2\r\n", {"1 2"}},
        {"1 2\r\r\n", {"1 2\r"}}, // only one CR goes with the terminator
        {"a\nlast", {"a", "last"}},
        {"x\r", {"x\r"}}, // no terminator follows, so the CR is the record's
        {"", {}},
        {"\n", {""}},
        {"\r\n\n", {"", ""}},
        {"a\rb\n", {"a\rb"}},
        {std::string("a\0b\tc\n", 6), {std::string("a\0b\tc", 5)}},
        {"a\n\x1a\nb\n", {"a"}}, // the mark ends the data, later lines unseen
        {"\x1a\r\n", {}},
        {"\x1a", {}},
        {"a\x1a\n\x1a\x1a\n", {"a\x1a", "\x1a\x1a"}}, // 0x1A with other bytes is ordinary
        {long_line + "\nshort\n", {long_line, "short"}},
        {long_line, {long_line}},
    };
}

// The records are the same however the reads happen to fall.
TEST(InputRecords, SameRecordsWhateverTheReadSizes) {
    for (const records_case& row : records_cases()) {
        for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                  std::size_t{4099}, memory_source::whole}) {
            SCOPED_TRACE(testing::Message()
                         << "bytes " << row.bytes.substr(0, 20).size() << "+, chunk " << chunk);
            memory_source source(row.bytes, chunk);
            textio::connection c;
            textio_test::make_file_connection(c);
            EXPECT_EQ(all_records(c), row.records);
        }
    }
}

TEST(InputRecords, FileReadsAskForTheFreeBufferSpace) {
    memory_source source("1 2\n3 4\n");
    textio::connection c;
    textio_test::make_file_connection(c);
    all_records(c);
    EXPECT_EQ(memory_source::largest_request(), textio::record_buffer_start);
    EXPECT_EQ(memory_source::reads(), 2); // the bytes, then the end of the data
}

// The buffer holds the current record only: a file ten times as long needs no more.
TEST(InputRecords, BufferDoesNotGrowWithTheFileLength) {
    auto capacity_after = [](int lines) {
        std::string bytes;
        for (int i = 0; i < lines; ++i)
            bytes += "0.10000000000000001 0.20000000000000001\r\n";
        memory_source source(bytes, 4096);
        textio::connection c;
        textio_test::make_file_connection(c);
        EXPECT_EQ(all_records(c).size(), static_cast<std::size_t>(lines));
        return c.records.buffer.capacity();
    };
    EXPECT_EQ(capacity_after(20000), capacity_after(2000));
    EXPECT_EQ(capacity_after(2000), textio::record_buffer_start);
}

struct failure_case {
    const char* what;
    std::string bytes;
    int fail_at;
    int records_before; // records handed out before the failure
};

TEST(InputRecords, RefusedReadIsError39WithItsErrno) {
    const failure_case rows[] = {
        {"first read", "1 2\n", 1, 0},
        {"inside a line", "1 2\n3 45 6\n", 3, 1}, // 4-byte reads: "1 2\n", "3 45", refused
        {"after the last line", "1 2\n", 2, 1},
    };
    for (const failure_case& row : rows) {
        SCOPED_TRACE(row.what);
        memory_source source(row.bytes, 4, row.fail_at, EIO);
        textio::connection c;
        textio_test::make_file_connection(c);
        for (int i = 0; i < row.records_before; ++i)
            ASSERT_EQ(next_record(c).result, kind::done);
        record_outcome got = next_record(c);
        EXPECT_EQ(got.result, kind::failure);
        EXPECT_EQ(got.error, textio::record_failure::read_error);
        EXPECT_EQ(c.last_os_error, EIO);
    }
}

TEST(InputRecordsDeathTest, FetchReportsTheRefusedReadOnItsConnection) {
    memory_source source("1 2\n", memory_source::whole, 1, EIO);
    textio::connection c;
    textio_test::make_file_connection(c);
    EXPECT_EXIT(textio::fetch_record(c), testing::ExitedWithCode(39),
                "^numrun: Input/output error\nnumrun: severe \\(39\\): error during read, "
                "unit 7, file /data/points\\.dat\n");
}

// A broken pipe on standard input is the end of the input, its text kept for the report.
TEST(InputRecords, BrokenPipeOnStandardInputIsEndOfFile) {
    memory_source source("", memory_source::whole, 1, EPIPE);
    platform::sys.isatty = [](int) { return 0; };
    platform::sys.fstat = [](int, struct stat* st) {
        *st = {};
        st->st_mode = S_IFIFO;
        return 0;
    };
    textio::connection c;
    textio_test::make_console_connection(c);
    c.stream = 0;
    EXPECT_EQ(next_record(c).result, kind::end_of_file);
    EXPECT_EQ(c.last_os_error, EPIPE);
}

// Standard input replaced by `fd` for the life of the object.
class standard_input_from {
  public:
    // With standard input closed, `fd` may already be 0, and nothing is to be restored.
    explicit standard_input_from(int fd) : saved_(fd == 0 ? -1 : dup(0)) {
        if (fd != 0) dup2(fd, 0), close(fd);
    }
    ~standard_input_from() {
        if (saved_ >= 0)
            dup2(saved_, 0), close(saved_);
        else
            close(0);
    }

  private:
    int saved_;
};

std::string rest_of(int fd) {
    std::string rest;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        rest.append(buffer, static_cast<std::size_t>(n));
    return rest;
}

int file_holding(const std::string& bytes) {
    char path[] = "/tmp/dydx-records-XXXXXX";
    int fd = mkstemp(path);
    unlink(path);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    lseek(fd, 0, SEEK_SET);
    return fd;
}

int pipe_holding(const std::string& bytes) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(ends[1]);
    return ends[0];
}

// One record taken from standard input leaves the rest of it to whoever reads next, from a
// file (read ahead, then a seek back) and from a pipe (one byte at a time).
TEST(InputRecords, StandardInputIsNeverTakenBeyondTheRecord) {
    std::string tail = "rest of the input\r\n" + std::string(1000, 'z');
    for (bool from_file : {true, false}) {
        for (const std::string& line :
             {std::string("12 34\r\n"), std::string(3000, 'y') + "\n", std::string("\n")}) {
            SCOPED_TRACE(from_file ? "file" : "pipe");
            standard_input_from input(from_file ? file_holding(line + tail)
                                                : pipe_holding(line + tail));
            textio::connection c;
            textio_test::make_console_connection(c);
            c.stream = 0;
            ASSERT_EQ(next_record(c).result, kind::done);
            EXPECT_EQ(textio::current_record(c), line.substr(0, line.find_last_not_of("\r\n") + 1));
            EXPECT_EQ(rest_of(0), tail);
        }
    }
}

TEST(InputRecords, RefusedSeekBackIsError39) {
    standard_input_from input(file_holding("1 2\n3 4\n"));
    platform::sys.lseek = [](int fd, off_t offset, int whence) -> off_t {
        if (offset == 0) return platform::real_syscalls.lseek(fd, offset, whence);
        errno = ESPIPE;
        return -1;
    };
    textio::connection c;
    textio_test::make_console_connection(c);
    c.stream = 0;
    record_outcome got = next_record(c);
    platform::sys = platform::real_syscalls;
    EXPECT_EQ(got.result, kind::failure);
    EXPECT_EQ(got.error, textio::record_failure::read_error);
    EXPECT_EQ(c.last_os_error, ESPIPE);
}

} // namespace
