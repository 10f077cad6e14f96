// The connection table: connecting and releasing, the console connections, and the
// end-of-run pass (which runs once, passes over a busy connection and stops at a failed
// close). Each pass runs in a child process, since a process makes it only once.
#include "connection_scratch.h"
#include "platform/files.h"
#include "textio/connection_table.h"
#include "textio/record_writer.h"
#include "textio/reports.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>

namespace {

using namespace connection_test;
using ::testing::ExitedWithCode;
using textio::connect_file;
using textio::file_status;
using textio::find_connection;

bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

class ConnectionTable : public connection_fixture {
  protected:
    // Connects 7 to an existing input and 8 to a new output, as a run does.
    void connect_both() {
        connect_file(7, in, file_status::old_file);
        connect_file(8, out, file_status::new_file);
        input_fd = std::to_string(find_connection(7)->stream);
        output_fd = std::to_string(find_connection(8)->stream);
    }
    std::string in = folder.make("in.dat", "1 2\n");
    std::string out = folder / "out.dat";
    std::string input_fd, output_fd;
};

TEST_F(ConnectionTable, ReleaseClosesTheFileAndDisconnectsTheNumber) {
    connect_file(7, "   " + in + "      ", file_status::old_file);
    textio::connection* c = find_connection(7);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, in);
    int fd = c->stream;
    textio::release_connection(7);
    EXPECT_EQ(find_connection(7), nullptr);
    EXPECT_FALSE(is_open(fd));
    textio::release_connection(7); // not connected: passed over
    textio::release_connection(99);
    connect_file(7, in, file_status::old_file); // the number can be connected anew
    EXPECT_NE(find_connection(7), nullptr);
}

TEST_F(ConnectionTable, ReleaseAddsNoByte) {
    connect_file(8, out, file_status::new_file);
    textio::connection& c = *find_connection(8);
    for (std::string_view line : {"  first\r\n", "  second line\r\n"})
        ASSERT_EQ(platform::write_bytes(textio::write_stream(c), line.data(), line.size()), 0);
    textio::release_connection(8);
    EXPECT_EQ(contents(out), "  first\r\n  second line\r\n");
}

TEST_F(ConnectionTable, ConsoleConnectionsComeAtFirstUseAndAreNeverClosed) {
    textio::connection& in = textio::connection_for(textio::console_input);
    textio::connection& out = textio::connection_for(textio::console_output);
    EXPECT_EQ(&in, &textio::connection_for(textio::console_input));
    EXPECT_EQ(in.name, "CONIN$");
    EXPECT_EQ(out.name, "CONOUT$");
    EXPECT_EQ(textio::read_stream(in), platform::standard_input);
    EXPECT_EQ(textio::write_stream(out), platform::standard_output);
    EXPECT_EXIT(
        {
            platform::sys.close = logged_close;
            textio::release_all_connections();
            bool gone = find_connection(textio::console_input) == nullptr &&
                        find_connection(textio::console_output) == nullptr;
            std::_Exit(gone && is_open(0) && is_open(1) ? 0 : 1);
        },
        ExitedWithCode(0), "^$"); // no close at all
}

TEST_F(ConnectionTable, RefusedOutputLeavesTheInputForTheEndOfRunPass) {
    std::string old = folder.make("old.dat", "kept");
    connect_file(7, in, file_status::old_file);
    input_fd = std::to_string(find_connection(7)->stream);
    platform::sys.close = logged_close;
    // Nothing for 8 is closed, since it never was connected; 7 is closed by the pass.
    EXPECT_EXIT(connect_file(8, old, file_status::new_file), ExitedWithCode(10),
                "^numrun: severe \\(10\\): cannot overwrite existing file, unit 8, file " +
                    as_regex(old) + "\n(.*\n)?close " + input_fd + "\n$");
    EXPECT_EQ(contents(old), "kept");
}

int flock_refusing_the_second(int fd, int operation) {
    static int calls = 0;
    if (++calls == 2) {
        errno = EWOULDBLOCK;
        return -1;
    }
    return platform::real_syscalls.flock(fd, operation);
}

TEST_F(ConnectionTable, HalfMadeConnectionIsClosedOnceAndNeverByThePass) {
    platform::sys.flock = flock_refusing_the_second;
    connect_file(7, in, file_status::old_file);
    input_fd = std::to_string(find_connection(7)->stream);
    platform::sys.close = logged_close;
    // The output was created before its lock was refused, so it stays, empty.
    EXPECT_EXIT(connect_file(8, out, file_status::new_file), ExitedWithCode(30),
                "^close [0-9]+\nnumrun: Resource temporarily unavailable\nnumrun: severe "
                "\\(30\\): open failure, unit 8, file " +
                    as_regex(out) + "\n(.*\n)?close " + input_fd + "\n$");
    EXPECT_EQ(contents(out), "");
}

TEST_F(ConnectionTable, EndOfRunPassPassesOverABusyConnection) {
    connect_both();
    EXPECT_EXIT(
        {
            textio::connection& output = *find_connection(8);
            textio::transfer_guard transfer(output);
            std::thread([] { textio::release_all_connections(); }).join();
            bool passed_over = find_connection(8) == &output && is_open(output.stream);
            std::_Exit(passed_over && find_connection(7) == nullptr ? 0 : 1);
        },
        ExitedWithCode(0), "");
}

// A line write held inside the platform until the test lets it go, well after a console
// event has begun to end the run on another thread.
std::atomic<int> held_stream{-1};
std::atomic<bool> write_entered{false};
std::atomic<bool> write_let_go{false};

ssize_t held_write(int fd, const void* buffer, size_t count) {
    if (fd == held_stream.load()) {
        write_entered.store(true);
        while (!write_let_go.load())
            std::this_thread::yield();
    }
    return platform::real_syscalls.write(fd, buffer, count);
}

void wait_for(const std::atomic<bool>& flag) {
    while (!flag.load())
        std::this_thread::yield();
}

TEST_F(ConnectionTable, AnInterruptWaitsForTheLineInProgress) {
    connect_both();
    EXPECT_EXIT(
        {
            textio::connection& output = *find_connection(8);
            held_stream.store(output.stream);
            platform::sys.write = held_write;
            std::thread([] {
                wait_for(write_entered);
                textio::on_console_event(platform::console_event::control_c);
            }).detach();
            // The ending has had ample time to finish, had it not waited for the write.
            std::thread([] {
                wait_for(write_entered);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                write_let_go.store(true);
            }).detach();
            textio::write_free_form(output, {"a whole line"});
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1)); // the ending ends us
        },
        ::testing::KilledBySignal(SIGINT),
        "^numrun: error \\(200\\): program aborting due to control-C event\n$");
    EXPECT_EQ(contents(out), " a whole line\r\n");
}

int failing_close(int fd) {
    static int calls = 0;
    if (++calls > 1) std::_Exit(99); // the pass went on after its failure
    logged_close(fd);
    errno = EIO;
    return -1;
}

TEST_F(ConnectionTable, FailedCloseInThePassEndsTheRunAtOnce) {
    connect_both();
    platform::sys.close = failing_close;
    EXPECT_EXIT(textio::release_all_connections(), ExitedWithCode(28),
                "^close " + input_fd +
                    "\nnumrun: Input/output error\nnumrun: severe \\(28\\): CLOSE error, unit 7, "
                    "file " +
                    as_regex(in) + "\n");
}

int close_failing_for(int fd) {
    static int target = fd; // the first descriptor closed is the one that fails
    logged_close(fd);
    if (fd != target) return 0;
    errno = EIO;
    return -1;
}

TEST_F(ConnectionTable, FailedReleaseIsReportedAndThePassReleasesTheRest) {
    connect_both();
    platform::sys.close = close_failing_for;
    EXPECT_EXIT(textio::release_connection(7), ExitedWithCode(28),
                "^close " + input_fd +
                    "\nnumrun: Input/output error\nnumrun: severe \\(28\\): CLOSE error, unit 7, "
                    "file " +
                    as_regex(in) + "\n(.*\n)?close " + output_fd + "\n$");
}

} // namespace
