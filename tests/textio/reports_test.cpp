// Report lines, the platform's text line, exit statuses, and what a report that returns
// writes to standard error.
#include "platform/posix/syscall_table.h"
#include "textio/reports.h"

#include <cerrno>
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using textio::failure_class;
using textio::make_status;
using textio::severe_status;

TEST(ReportLine, ConnectionReports) {
    struct row {
        textio::status_code code;
        std::int32_t unit;
        std::string file;
        std::string line;
    };
    // With 1 + 4000 + 9 characters this path is 4010 long, so a composer with a smaller fixed line
    // buffer would cut it and fail its row.
    const std::string long_path = "/" + std::string(4000, 'd') + "/data.dat";
    // Units print as signed decimal. INT_MIN has no positive counterpart in 32 bits, so code that
    // negated it before printing would overflow.
    const row rows[] = {
        {severe_status(29), 7, "/work/data.dat",
         "numrun: severe (29): file not found, unit 7, file /work/data.dat"},
        {severe_status(24), -4, "CONIN$",
         "numrun: severe (24): end-of-file during read, unit -4, file CONIN$"},
        {severe_status(38), INT_MIN, "CONOUT$",
         "numrun: severe (38): error during write, unit -2147483648, file CONOUT$"},
        // An empty name leaves the line ending in "file ".
        {severe_status(29), 7, "", "numrun: severe (29): file not found, unit 7, file "},
        // A long path is never cut.
        {severe_status(10), 8, long_path,
         "numrun: severe (10): cannot overwrite existing file, unit 8, file " + long_path},
        // The prefix follows the class of the code, not of the catalogue row.
        {make_status(failure_class::info, 30), 8, "o",
         "numrun: info (30): open failure, unit 8, file o"},
        {make_status(failure_class::error, 39), 7, "i",
         "numrun: error (39): error during read, unit 7, file i"},
    };
    for (const row& r : rows)
        EXPECT_EQ(textio::compose_report_line(r.code, r.unit, r.file), r.line);
}

TEST(ReportLine, ConditionReports) {
    struct row {
        textio::status_code code;
        const char* text;
        long value;
        const char* line;
    };
    // Text and value show up where the message has a place for them: 31 becomes both 0x1f (1 * 16
    // + 15) and (31), and "window-CLOSE" lands inside the message of 200. The rows with an empty
    // text and 0 show neither.
    const row rows[] = {
        {severe_status(161), "", 0,
         "numrun: severe (161): Program Exception - array bounds exceeded"},
        {severe_status(41), "", 0, "numrun: severe (41): insufficient virtual memory"},
        // The catch-all exception in hexadecimal and decimal.
        {severe_status(172), "", 31,
         "numrun: severe (172): Program Exception - exception code = 0x1f (31)"},
        {make_status(failure_class::error, 200), "window-CLOSE", 0,
         "numrun: error (200): program aborting due to window-CLOSE event"},
    };
    for (const row& r : rows)
        EXPECT_EQ(textio::compose_condition_line(r.code, r.text, r.value), r.line);
}

TEST(OsTextLine, PlatformTextOrTheFallback) {
    EXPECT_EQ(textio::os_text_line(ENOENT), "numrun: No such file or directory");
    EXPECT_EQ(textio::os_text_line(EPIPE), "numrun: Broken pipe");
    // There is no platform message for 5000 or -1, so the fallback carries the number itself, sign
    // included.
    EXPECT_EQ(textio::os_text_line(5000),
              "numrun: FormatMessage failed for sysmem message number 5000");
    EXPECT_EQ(textio::os_text_line(-1),
              "numrun: FormatMessage failed for sysmem message number -1");
}

// A POSIX parent sees the low eight bits of an exit status, so numbers up to 255 arrive unchanged;
// the largest here is 172.
TEST(ExitStatus, IsTheReportNumber) {
    EXPECT_EQ(textio::exit_status_of(severe_status(10)), 10);
    EXPECT_EQ(textio::exit_status_of(severe_status(29)), 29);
    EXPECT_EQ(textio::exit_status_of(severe_status(161)), 161);
    EXPECT_EQ(textio::exit_status_of(severe_status(172)), 172);
}

// Keeps each write to standard error, one string per write.
std::vector<std::string> error_writes;

// A free function has no fixture object to store into, so the strings sit at file scope. The bytes
// are copied because the buffer belongs to the caller, and the full count is returned so that the
// caller sees a complete write with nothing left to send.
ssize_t capture_write(int fd, const void* buffer, size_t count) {
    if (fd != 2) return platform::real_syscalls.write(fd, buffer, count);
    error_writes.emplace_back(static_cast<const char*>(buffer), count);
    return static_cast<ssize_t>(count);
}

class ReportIoFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        error_writes.clear();
        platform::sys.write = capture_write;
    }
    // Puts the whole table back, or later tests in the same program would have their standard
    // error swallowed.
    void TearDown() override { platform::sys = platform::real_syscalls; }
};

// Reports of class error and info return here, so the connection can be inspected afterwards; the
// severe ones in the record writer tests end the process. EPIPE must give two separate writes,
// each with its own newline.
TEST_F(ReportIoFailure, PlatformTextLineComesFirstAndIsCleared) {
    textio::connection c;
    c.number = -4;
    c.name = "CONIN$";
    c.last_os_error = EPIPE;
    c.busy.store(true);
    textio::report_io_failure(make_status(failure_class::error, 24), c);
    EXPECT_EQ(error_writes,
              (std::vector<std::string>{"numrun: Broken pipe\n",
                                        "numrun: error (24): end-of-file during read, unit -4, "
                                        "file CONIN$\n"}));
    EXPECT_EQ(c.last_os_error, 0);
    EXPECT_FALSE(c.busy.load());

    error_writes.clear(); // a second report on it has no platform text left
    textio::report_io_failure(make_status(failure_class::info, 24), c);
    EXPECT_EQ(error_writes, (std::vector<std::string>{"numrun: info (24): end-of-file during "
                                                      "read, unit -4, file CONIN$\n"}));
}

} // namespace
